#include "controls.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QStringList>

#include "dispatch.h"
#include "exceptions.h"
#include "loader.h"

namespace forms {
namespace {

class ClickableLabel final : public QLabel {
public:
    std::function<void()> clicked;
    std::function<void()> fontChanged;

protected:
    // Every way to a new font ends here: a description's property, the parent's or the
    // application's font, a setFont from outside.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange && fontChanged)
            fontChanged();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
        QLabel::mouseReleaseEvent(event);
    }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Same length, and where they differ both have a digit.
bool SameShape(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(IsDigit(a[i]) && IsDigit(b[i])))
            return false;
    return true;
}

const QString Digits = QStringLiteral("0123456789");

// Whether Width gives Expected for Piece with every digit at each of its digit places
// from From on.
template <class Width>
bool SameForEveryDigit(QString piece, int from, qreal expected, const Width& width)
{
    while (from < piece.size() && !IsDigit(piece[from]))
        ++from;
    if (from == piece.size())
        return width(piece) == expected;
    for (QChar d : Digits) {
        piece[from] = d;
        if (!SameForEveryDigit(piece, from + 1, expected, width))
            return false;
    }
    return true;
}

template <class Width>
bool SameForEveryDigit(const QString& piece, const Width& width)
{
    return SameForEveryDigit(piece, 0, width(piece), width);
}

// Whether any digit may stand in any digit place of the text without changing the width
// its label measures. The label's layout adds up the shaped advances, then the ink that
// the line's last glyph reaches past its own advance. So: every digit from the face
// itself (a fallback face has widths of its own), one advance for all of them, every pair
// of neighbours that holds a digit (where kerning acts) as wide whatever digits it holds,
// and the text's end as wide with its ink, measured as the label measures it.
bool DigitsInterchangeable(const QFontMetricsF& metrics, const QString& text)
{
    // Each line ends in ink of its own; such texts are measured every time.
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
        return false;
    for (QChar d : Digits)
        if (!metrics.inFont(d))
            return false;
    const auto advance = [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); };
    if (!SameForEveryDigit(QString(Digits[0]), advance))
        return false;
    // A pair is as wide wherever it stands: each kind is checked once.
    QStringList checked;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (!IsDigit(text[i]) && !IsDigit(text[i + 1]))
            continue;
        QString pair = text.mid(i, 2);
        for (QChar& c : pair)
            if (IsDigit(c))
                c = Digits[0];
        if (checked.contains(pair))
            continue;
        if (!SameForEveryDigit(pair, advance))
            return false;
        checked.append(pair);
    }
    const QString end = text.right(2);
    // One unwrapped line, as QLabel lays out its text; the rectangle only places it.
    const auto inked = [&metrics](const QString& piece) {
        return metrics.boundingRect(QRectF(), Qt::AlignLeft | Qt::AlignTop, piece).width();
    };
    return SameForEveryDigit(end, inked);
}

}  // namespace

TControl::TControl(QWidget* widget) : m_widget(widget) {}

// For a window, the position of its client area on the screen, frame excluded.
int TControl::Left() const { return m_widget->geometry().x(); }
int TControl::Top() const { return m_widget->geometry().y(); }
int TControl::Width() const { return m_widget->width(); }
int TControl::Height() const { return m_widget->height(); }
bool TControl::Visible() const { return m_widget->isVisible(); }

void TControl::InsertControl(TControl* child)
{
    m_children.push_back(child);
    child->m_widget->setParent(m_widget);
}

void TControl::Loaded()
{
    AlignControls();
}

void TControl::AlignControls()
{
    int top = 0;
    int bottom = m_widget->height();
    for (TControl* child : m_children) {
        QWidget* w = child->m_widget;
        if (child->m_align == TAlign::alTop) {
            w->setGeometry(0, top, m_widget->width(), w->height());
            top += w->height();
        }
    }
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        QWidget* w = (*it)->m_widget;
        if ((*it)->m_align == TAlign::alBottom) {
            bottom -= w->height();
            w->setGeometry(0, bottom, m_widget->width(), w->height());
        }
    }
    for (TControl* child : m_children)
        if (child->m_align == TAlign::alClient)
            child->m_widget->setGeometry(0, top, m_widget->width(), bottom - top);
}

void TControl::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    const std::string& n = p.name;
    QWidget* w = m_widget;
    if (n == "Left") {
        w->move(TFormLoader::Integer(p, loader), w->y());
    } else if (n == "Top") {
        w->move(w->x(), TFormLoader::Integer(p, loader));
    } else if (n == "Width") {
        w->resize(TFormLoader::Integer(p, loader), w->height());
    } else if (n == "Height") {
        w->resize(w->width(), TFormLoader::Integer(p, loader));
    } else if (n == "Align") {
        const std::string& a = TFormLoader::Identifier(p, loader);
        if (a == "alTop")
            m_align = TAlign::alTop;
        else if (a == "alBottom")
            m_align = TAlign::alBottom;
        else if (a == "alClient")
            m_align = TAlign::alClient;
        else if (a == "alNone")
            m_align = TAlign::alNone;
        else
            loader.Fail(p, "unknown alignment " + a);
    } else if (n == "Visible") {
        w->setVisible(TFormLoader::Boolean(p, loader));
    } else if (n == "Font.Name") {
        QFont f = w->font();
        f.setFamily(QString::fromStdString(TFormLoader::Text(p, loader)));
        w->setFont(f);
    } else if (n == "Font.Height") {
        // Negative: the height of the characters in pixels.
        const int h = TFormLoader::Integer(p, loader);
        QFont f = w->font();
        if (h < 0)
            f.setPixelSize(-h);
        else if (h > 0)
            f.setPixelSize(h * 3 / 4);
        w->setFont(f);
    } else if (n == "Font.Style") {
        if (p.value.kind != DescValue::Kind::Set)
            loader.Fail(p, "expected a set of styles");
        QFont f = w->font();
        for (const std::string& s : p.value.members) {
            if (s == "fsBold")
                f.setBold(true);
            else if (s == "fsItalic")
                f.setItalic(true);
            else if (s == "fsUnderline")
                f.setUnderline(true);
            else
                loader.Fail(p, "unknown font style " + s);
        }
        w->setFont(f);
    } else if (n == "Font.Color") {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, TFormLoader::Color(p, loader));
        pal.setColor(QPalette::ButtonText, TFormLoader::Color(p, loader));
        w->setPalette(pal);
    } else if (n == "Color") {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, TFormLoader::Color(p, loader));
        w->setPalette(pal);
    } else if (n == "ParentFont" || n == "ParentColor") {
        // Fonts and colours are set per control; nothing is inherited unless left unset.
        TFormLoader::Boolean(p, loader);
    } else if (n == "TabOrder") {
        TFormLoader::Integer(p, loader);  // the order of the description is the tab order
    } else if (n == "Cursor") {
        const std::string& c = TFormLoader::Identifier(p, loader);
        if (c == "crHandPoint")
            w->setCursor(Qt::PointingHandCursor);
        else if (c != "crDefault")
            loader.Fail(p, "unknown cursor " + c);
    } else {
        loader.Fail(p, std::string("unknown property ") + n + " of " + ClassName());
    }
}

TLabel::TLabel() : TControl(new ClickableLabel)
{
    auto* label = static_cast<ClickableLabel*>(m_widget);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    label->clicked = [this] {
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    };
    // Sized and judged in the old font, wherever the new one comes from: measured at
    // once, and its digits judged afresh.
    label->fontChanged = [this] {
        m_digits = TDigits::Unknown;
        TextMayHaveResized();
    };
}

void TLabel::SetCaption(const std::string& Value)
{
    if (Value == m_caption)
        return;
    m_caption = Value;
    static_cast<QLabel*>(m_widget)->setText(QString::fromStdString(Value));
    if (!KeepsItsSize())
        TextMayHaveResized();
}

// A countdown changes only its digits every second: measuring each text again would
// cost more than showing it, and gives the same size when no digit can change the width.
bool TLabel::KeepsItsSize()
{
    if (!m_autoSize || !m_loaded || !SameShape(m_measured, m_caption))
        return false;
    // Decided once per font and shape: a face whose digits vary is measured each time,
    // but not judged each time.
    if (m_digits == TDigits::Unknown) {
        ++s_digitJudgements;
        const QFontMetricsF metrics(m_widget->font(), m_widget);
        m_digits = DigitsInterchangeable(metrics, QString::fromStdString(m_caption))
                       ? TDigits::Interchangeable
                       : TDigits::Varying;
    }
    if (m_digits != TDigits::Interchangeable)
        return false;
    m_measured = m_caption;
    return true;
}

void TLabel::Loaded()
{
    m_loaded = true;
    TextMayHaveResized();
    TControl::Loaded();
}

void TLabel::TextMayHaveResized()
{
    if (!m_autoSize || !m_loaded)
        return;
    m_widget->resize(m_widget->sizeHint());  // keeps left and top
    // The verdict on the digits holds for the places it examined.
    if (!SameShape(m_measured, m_caption))
        m_digits = TDigits::Unknown;
    m_measured = m_caption;
}

void TLabel::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    auto* label = static_cast<QLabel*>(m_widget);
    if (p.name == "Caption") {
        SetCaption(TFormLoader::Text(p, loader));
    } else if (p.name == "AutoSize") {
        m_autoSize = TFormLoader::Boolean(p, loader);
        TextMayHaveResized();
    } else if (p.name == "Transparent") {
        label->setAutoFillBackground(!TFormLoader::Boolean(p, loader));
    } else if (p.name == "Alignment") {
        const std::string& a = TFormLoader::Identifier(p, loader);
        if (a == "taCenter")
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        else if (a == "taRightJustify")
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        else if (a != "taLeftJustify")
            loader.Fail(p, "unknown alignment " + a);
    } else if (p.name == "OnClick") {
        OnClick = loader.Handler(p);
    } else {
        TControl::SetProperty(p, loader);
    }
}

TButton::TButton() : TControl(new QPushButton)
{
    auto* button = static_cast<QPushButton*>(m_widget);
    // The focused button answers the Return key too, as desktop dialogs do.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    });
}

void TButton::SetProperty(const DescProperty& p, TFormLoader& loader)
{
    if (p.name == "Caption")
        static_cast<QPushButton*>(m_widget)->setText(QString::fromStdString(TFormLoader::Text(p, loader)));
    else if (p.name == "OnClick")
        OnClick = loader.Handler(p);
    else
        TControl::SetProperty(p, loader);
}

}  // namespace forms
