/*
 * Declares the classes that tie Qt tab widgets and status bars into the form controls, with friend
 * links so each side can set the other's private fields while loading.
 */
#pragma once
// The page control with its tab sheets, and the status bar with its panels.
#include <memory>
#include <string>
#include <vector>

#include "controls.h"

class QLabel;

namespace forms {

class TPageControl;

class TTabSheet : public TControl {
public:
    TTabSheet();
    const char* ClassName() const override { return "TTabSheet"; }
    // Brings this page to the front of its page control.
    void Show();
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;

private:
    friend class TPageControl;
    // Set by TPageControl::InsertControl; while it is null the sheet belongs to no page control,
    // and Show does nothing.
    TPageControl* m_pageControl = nullptr;
    std::string m_caption;
};

class TPageControl : public TControl {
public:
    TPageControl();
    const char* ClassName() const override { return "TPageControl"; }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* Page);
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    void InsertControl(TControl* child) override;

private:
    friend class TTabSheet;
    // Not owned, and kept in the same order as the tabs, so a tab index is also an index here.
    std::vector<TTabSheet*> m_pages;
};

class TStatusPanel {
public:
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& Value);
    int Width() const { return m_width; }

private:
    friend class TStatusBar;
    std::string m_text;
    int m_width = 50;
    // Created by TStatusBar::Loaded and owned by the bar widget; before that it is null, and
    // SetText only stores the text.
    QLabel* m_label = nullptr;
};

class TStatusPanels {
public:
    // at() throws std::out_of_range for an index outside 0 to Count()-1.
    TStatusPanel* operator[](int Index) const { return m_items.at(static_cast<size_t>(Index)).get(); }
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    friend class TStatusBar;
    std::vector<std::unique_ptr<TStatusPanel>> m_items;
};

class TStatusBar : public TControl {
public:
    TStatusBar();
    const char* ClassName() const override { return "TStatusBar"; }
    TStatusPanels& Panels() { return m_panels; }
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    void Loaded() override;

private:
    void LayoutPanels();
    TStatusPanels m_panels;
};

}  // namespace forms
