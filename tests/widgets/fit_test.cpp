/*
 * Checks that every label, push button and tab in the main window and the four alerts lies inside
 * its parent and is big enough for its text, in the font actually used. It also checks that labels
 * given their designed texts come within a few pixels of their designed sizes. ExpectWhole picks
 * the measure by widget kind, and Describe builds the failure message with window title, geometry,
 * parent size and the resolved font.
 */
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <sstream>

#include "alertbreak.h"
#include "alertbreaklungo.h"
#include "alertstopbreak.h"
#include "alertvorp.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ProgramTest;

namespace {

// Newlines in the text are escaped so each failure stays on one line. The font is read through
// QFontInfo, which gives the face actually chosen rather than the one requested.
std::string Describe(const QWidget* w, const QString& text)
{
    std::ostringstream s;
    const QRect g = w->geometry();
    s << w->window()->windowTitle().toStdString() << " / " << w->metaObject()->className() << " \""
      << QString(text).replace('\n', "\\n").toStdString() << "\" at " << g.x() << "," << g.y() << " "
      << g.width() << "x" << g.height() << " in " << w->parentWidget()->width() << "x"
      << w->parentWidget()->height() << ", "
      << QFontInfo(w->font()).family().toStdString() << " " << QFontInfo(w->font()).pixelSize() << "px";
    return s.str();
}

// What the text needs inside the widget: labels their own sizing, buttons their
// contents box from the style, tabs the tab's text with the style's spacing.
void ExpectWhole(const QWidget* w)
{
    // The parent's rectangle in its own coordinates, which are the coordinates a child's geometry
    // is given in.
    const QRect inParent = QRect(QPoint(0, 0), w->parentWidget()->size());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        EXPECT_TRUE(inParent.contains(w->geometry())) << Describe(w, label->text());
        // A bold made up from a regular face is not the bold the texts were measured in.
        if (w->font().bold()) {
            // The bold check looks at the resolved face's style name, so a regular face drawn bold
            // fails.
            EXPECT_TRUE(QFontInfo(w->font()).styleName().contains("Bold"))
                << "synthesised bold, " << QFontInfo(w->font()).styleName().toStdString()
                << " face: " << Describe(w, label->text());
        }
        const QSize needs = label->sizeHint();
        EXPECT_GE(w->width(), needs.width()) << Describe(w, label->text());
        EXPECT_GE(w->height(), needs.height()) << Describe(w, label->text());
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        EXPECT_TRUE(inParent.contains(w->geometry())) << Describe(w, button->text());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The box the style leaves for a button's text, compared with the text's size with the
        // mnemonic underline drawn rather than the & counted.
        const QRect box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        EXPECT_GE(box.width(), needs.width()) << Describe(w, button->text());
        EXPECT_GE(box.height(), needs.height()) << Describe(w, button->text());
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        EXPECT_TRUE(inParent.contains(w->geometry())) << Describe(w, "tab bar");
        // The horizontal padding the style adds to a tab around its text.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            EXPECT_TRUE(tabs->rect().contains(tab)) << Describe(w, tabs->tabText(i));
            EXPECT_GE(tab.width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) + space)
                << Describe(w, tabs->tabText(i));
            EXPECT_GE(tab.height(), tabs->fontMetrics().height()) << Describe(w, tabs->tabText(i));
        }
    }
}

class Fit : public ProgramTest {};

TEST_F(Fit, EveryTextIsWholeAndInsideItsParent)
{
    const std::initializer_list<TForm*> forms = {Form1, Form_alertvorp, Form_alertbreak, Form_alertstopbreak,
                                                 Form_alertbreaklungo};
    for (TForm* form : forms) {
        // Shown first so widgets take their real geometry and fonts.
        form->Show();
        // A page is laid out when it first comes to the front.
        for (QTabWidget* tabs : form->Widget()->findChildren<QTabWidget*>()) {
            // Walks the pages from last to first, so each is brought to the front once and the
            // first is current again when the checks run.
            for (int i = tabs->count() - 1; i >= 0; --i)
                tabs->setCurrentIndex(i);
        }
        for (const QWidget* w : form->Widget()->findChildren<QWidget*>())
            ExpectWhole(w);
        form->Hide();
    }
}

// The designed sizes are those of the designed texts in the font the windows were
// drawn with; ours must come close, or the layout no longer holds together.
TEST_F(Fit, LabelsTakeAboutTheirDesignedSizes)
{
    // The allowed difference in pixels, either way, from the designed size.
    constexpr int Tolerance = 6;
    struct Designed {
        TLabel* label;
        const char* text;
        int width, height;
    };
    // Label4's designed text keeps its space before the newline, as designed.
    const Designed designed[] = {
        {Form1->Label1, "Pomodori", 54, 15},
        {Form1->Label2, "Break", 32, 15},
        {Form1->Label3, "Break estesi", 70, 15},
        {Form1->Label4, "Concentrati sul \ntuo compito", 93, 33},
        {Form1->Label5, "Fai un break\nrilassati", 78, 35},
        {Form1->Label6, "Fai un break più lungo\nrilassati", 140, 35},
        {Form1->Lappdesc, "Tecnica del pomodoro", 134, 16},
    };
    Form1->Show();
    for (const Designed& d : designed) {
        // The test expects the label to take its size from the caption just set.
        d.label->SetCaption(d.text);
        EXPECT_NEAR(d.label->Width(), d.width, Tolerance) << d.label->Name();
        EXPECT_NEAR(d.label->Height(), d.height, Tolerance) << d.label->Name();
    }
}

}  // namespace
