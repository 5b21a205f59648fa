/*
 * Binds page controls and status bars to Qt widgets while a form description is applied. A
 * TPageControl keeps its sheets in m_pages in the order InsertControl added them, which is also
 * the tab order, so a tab index maps straight to a sheet. Status panels are first only read from
 * the description. TStatusBar::Loaded then gives each panel its QLabel, and only from then on does
 * layout do anything. Page backgrounds are chosen by sampling what the tab widget's style paints
 * under the pages.
 */
#include "comctrls.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QTabWidget>
#include <QWidget>

#include <functional>

#include "loader.h"

namespace forms {
namespace {

// Reports each resize through the resized callback, which the status bar uses to lay out its
// panels again.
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

// A page fills itself with the colour of the pane beneath it when that pane is flat:
// then a repaint inside the page (a label whose text changes) stops at the page instead
// of repainting the window, the tab widget and its stack under it.
class SheetView final : public QWidget {
public:
    void SetFill(const QColor& fill)
    {
        // Equal colours return early, so repeated calls from show, resize and style events cost no
        // repaint.
        if (fill == m_fill)
            return;
        m_fill = fill;
        // The page is opaque only while a valid fill is set, because paintEvent then covers the
        // whole update rect; with no fill the pane must show through.
        setAttribute(Qt::WA_OpaquePaintEvent, m_fill.isValid());
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_fill.isValid())
            QPainter(this).fillRect(event->rect(), m_fill);
    }

private:
    QColor m_fill;  // invalid: transparent, the pane shows through
};

class PageControlView final : public QTabWidget {
protected:
    void showEvent(QShowEvent* event) override
    {
        QTabWidget::showEvent(event);
        FillPagesLikeThePane();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QTabWidget::resizeEvent(event);
        if (isVisible())
            FillPagesLikeThePane();
    }
    void changeEvent(QEvent* event) override
    {
        QTabWidget::changeEvent(event);
        const auto type = event->type();
        if (isVisible() && (type == QEvent::StyleChange || type == QEvent::PaletteChange))
            FillPagesLikeThePane();
    }

private:
    // Renders the tab widget alone, without its children, and looks at what it paints
    // where the pages lie: the style decides, so it is looked at, not assumed.
    void FillPagesLikeThePane()
    {
        // The current page's parent is the stack that holds every page; with no page there is
        // nothing to sample.
        QWidget* stack = currentWidget() ? currentWidget()->parentWidget() : nullptr;
        if (!stack || stack->width() <= 0 || stack->height() <= 0)
            return;
        const QRect area = stack->geometry();
        QImage pane(area.size(), QImage::Format_ARGB32);
        pane.fill(Qt::transparent);
        // The stack's area, in tab-widget coordinates, is drawn at the image's origin, so pixel
        // (0,0) is the stack's top-left; without DrawChildren only the tab widget's own pane is
        // painted.
        render(&pane, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
        const QRgb first = pane.pixel(0, 0);
        // The pane is flat only if its first pixel is fully opaque and every pixel matches it
        // exactly; a gradient or a translucent pane leaves the fill invalid, so the pages stay
        // transparent.
        bool flat = qAlpha(first) == 255;
        for (int y = 0; flat && y < pane.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(pane.constScanLine(y));
            for (int x = 0; flat && x < pane.width(); ++x)
                flat = line[x] == first;
        }
        const QColor fill = flat ? QColor::fromRgb(first) : QColor();
        for (int i = 0; i < count(); ++i)
            if (auto* sheet = dynamic_cast<SheetView*>(widget(i)))
                sheet->SetFill(fill);
    }
};

}  // namespace

TTabSheet::TTabSheet() : TControl(new SheetView) {}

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
            // A caption set after the sheet has joined its page control renames its tab at once;
            // one set before is picked up by InsertControl.
            tabs->setTabText(tabs->indexOf(m_widget), QString::fromStdString(m_caption));
        }
    } else {
        TControl::SetProperty(p, loader);
    }
}

TPageControl::TPageControl() : TControl(new PageControlView) {}

TTabSheet* TPageControl::ActivePage() const
{
    const int index = static_cast<QTabWidget*>(m_widget)->currentIndex();
    // An index of -1 means there is no tab; any other index is valid in m_pages as long as tabs
    // are added only through InsertControl.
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
    // Sheets go to m_pages and to the tab widget together, which keeps both in the same order;
    // other children take the plain control path.
    sheet->m_pageControl = this;
    m_pages.push_back(sheet);
    static_cast<QTabWidget*>(m_widget)->addTab(sheet->Widget(), QString::fromStdString(sheet->m_caption));
}

void TPageControl::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "ActivePage") {
        // The referenced component is resolved by the loader, which calls back later; the lambda
        // copies p for that call.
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
    // The bar is 19 pixels high; its width comes from AlignControls, which stretches an alBottom
    // child across its parent.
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
        // The labels are children of the bar widget and are made only once the description is
        // complete; PlainText keeps panel text from being read as markup.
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
        // Before Loaded there are no labels, so a resize from the constructor lays nothing out.
        if (!panel->m_label)
            return;
        // The last panel reaches to the right end of the bar.
        const int width = i == count - 1 ? std::max(0, m_widget->width() - left) : panel->m_width;
        panel->m_label->setGeometry(left, 0, width, m_widget->height());
        left += width;
    }
}

}  // namespace forms
