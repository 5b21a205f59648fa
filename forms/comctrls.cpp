#include "comctrls.h"

#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <functional>

#include "loader.h"

namespace forms {
namespace {

class StatusBarView final : public QWidget {
public:
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (resized)
            resized();
    }
};

}  // namespace

TTabSheet::TTabSheet() : TControl(new QWidget) {}

void TTabSheet::Show()
{
    if (m_pageControl)
        m_pageControl->SetActivePage(this);
}

void TTabSheet::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "Caption") {
        m_caption = TFormLoader::Text(p, loader);
        if (m_pageControl) {
            auto* tabs = static_cast<QTabWidget*>(m_pageControl->Widget());
            tabs->setTabText(tabs->indexOf(m_widget), QString::fromStdString(m_caption));
        }
    } else {
        TControl::SetProperty(p, loader);
    }
}

TPageControl::TPageControl() : TControl(new QTabWidget) {}

TTabSheet* TPageControl::ActivePage() const
{
    const int index = static_cast<QTabWidget*>(m_widget)->currentIndex();
    return index < 0 ? nullptr : m_pages.at(static_cast<size_t>(index));
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    auto* tabs = static_cast<QTabWidget*>(m_widget);
    if (tabs->currentWidget() != Page->Widget())
        tabs->setCurrentWidget(Page->Widget());
}

void TPageControl::InsertControl(TControl* child)
{
    auto* sheet = dynamic_cast<TTabSheet*>(child);
    if (!sheet) {
        TControl::InsertControl(child);
        return;
    }
    sheet->m_pageControl = this;
    m_pages.push_back(sheet);
    static_cast<QTabWidget*>(m_widget)->addTab(sheet->Widget(), QString::fromStdString(sheet->m_caption));
}

void TPageControl::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "ActivePage") {
        loader.Reference(p, [this, p, &loader](TComponent* component) {
            auto* page = dynamic_cast<TTabSheet*>(component);
            if (!page || page->m_pageControl != this)
                loader.Fail(p, component->Name() + " is not a page of " + Name());
            SetActivePage(page);
        });
    } else if (p.name == "TabIndex") {
        TFormLoader::Integer(p, loader);  // follows ActivePage
    } else {
        TControl::SetProperty(p, loader);
    }
}

void TStatusPanel::SetText(const std::string& Value)
{
    if (Value == m_text)
        return;
    m_text = Value;
    if (m_label)
        m_label->setText(QString::fromStdString(Value));
}

TStatusBar::TStatusBar() : TControl(new StatusBarView)
{
    SetAlign(TAlign::alBottom);
    m_widget->resize(m_widget->width(), 19);
    static_cast<StatusBarView*>(m_widget)->resized = [this] { LayoutPanels(); };
}

void TStatusBar::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "SimplePanel") {
        if (TFormLoader::Boolean(p, loader))
            loader.Fail(p, "a simple panel is not supported");
    } else if (p.name == "Panels") {
        if (p.value.kind != DescValue::Kind::Collection)
            loader.Fail(p, "expected a collection of panels");
        for (const DescItem& item : p.value.items) {
            auto panel = std::make_unique<TStatusPanel>();
            for (const DescProperty& ip : item) {
                if (ip.name == "Text")
                    panel->m_text = TFormLoader::Text(ip, loader);
                else if (ip.name == "Width")
                    panel->m_width = TFormLoader::Integer(ip, loader);
                else
                    loader.Fail(ip, "unknown property " + ip.name + " of a status panel");
            }
            m_panels.m_items.push_back(std::move(panel));
        }
    } else {
        TControl::SetProperty(p, loader);
    }
}

void TStatusBar::Loaded()
{
    for (auto& panel : m_panels.m_items) {
        auto* label = new QLabel(QString::fromStdString(panel->m_text), m_widget);
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        panel->m_label = label;
    }
    LayoutPanels();
    TControl::Loaded();
}

void TStatusBar::LayoutPanels()
{
    int left = 0;
    const int count = m_panels.Count();
    for (int i = 0; i < count; ++i) {
        TStatusPanel* panel = m_panels[i];
        if (!panel->m_label)
            return;
        // The last panel reaches to the right end of the bar.
        const int width = i == count - 1 ? std::max(0, m_widget->width() - left) : panel->m_width;
        panel->m_label->setGeometry(left, 0, width, m_widget->height());
        left += width;
    }
}

}  // namespace forms
