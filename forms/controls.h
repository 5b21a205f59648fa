#pragma once
// Visible components: the common control, labels and buttons.
#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "reader.h"

class QWidget;

namespace forms {

class TFormLoader;

enum class TAlign { alNone, alTop, alBottom, alClient };

class TControl : public TComponent {
public:
    QWidget* Widget() const { return m_widget; }
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    bool Visible() const;

    // Applying a window description: each raises EReadError for what it does not know.
    virtual void SetProperty(const DescProperty& property, TFormLoader& loader);
    virtual void InsertControl(TControl* child);
    // After the whole description has been applied.
    virtual void Loaded();
    // Lays out the children that have an Align, in their order.
    void AlignControls();

protected:
    explicit TControl(QWidget* widget);
    void SetAlign(TAlign align) { m_align = align; }

    QWidget* m_widget;  // owned by its Qt parent, or by the form for a window

private:
    TAlign m_align = TAlign::alNone;
    std::vector<TControl*> m_children;
};

class TLabel : public TControl {
public:
    TLabel();
    const char* ClassName() const override { return "TLabel"; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& Value);
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    void Loaded() override;
    TNotifyEvent OnClick;
    // How often labels have judged whether digits may change their width: judging costs
    // far more than measuring, so a label judges once per font and shape of text.
    static long DigitJudgements() { return s_digitJudgements; }

private:
    void TextMayHaveResized();
    bool KeepsItsSize();

    enum class TDigits { Unknown, Interchangeable, Varying };
    std::string m_caption;
    bool m_autoSize = true;
    bool m_loaded = false;  // measured once its whole font is known, not per property
    std::string m_measured;  // the caption it was last sized for, in the current font
    TDigits m_digits = TDigits::Unknown;  // in m_measured's places, with the current font
    static inline long s_digitJudgements = 0;
};

class TButton : public TControl {
public:
    TButton();
    const char* ClassName() const override { return "TButton"; }
    void SetProperty(const DescProperty& property, TFormLoader& loader) override;
    TNotifyEvent OnClick;
};

}  // namespace forms
