/*
 * Tests the info tab: where its labels and icon sit and how they look, that a click on the link
 * label alone runs xdg-open with the site's address, and that a failed launch leaves a running
 * countdown alone. Before each test the fixture runs the base set-up, which provides Form1, and
 * then shows the form and the info tab, so every control checked is on screen.
 */
#include <QCursor>
#include <QLabel>
#include <QTest>

#include <cstdlib>

#include "support.h"
#include "unit1.h"

using namespace forms;
using support::FakeProgram;
using support::ModalAnswerer;
using support::ProgramTest;

namespace {

using Args = std::vector<std::string>;

class InfoTab : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Form1->Show();
        Form1->TabSheet1->Show();
    }
    // QTest clicks at the centre of the widget, so each control gets the click inside its own
    // bounds.
    static void Click(TControl* control) { QTest::mouseClick(control->Widget(), Qt::LeftButton); }
};

TEST_F(InfoTab, ShowsTheProgramAndItsMaker)
{
    struct Row {
        TControl* control;
        int left, top;
    };
    // Each row gives a control's expected left and top; the control's name goes with any failure.
    for (const Row& r : {Row{Form1->Label7, 51, 4}, Row{Form1->Lappdesc, 51, 20}, Row{Form1->Image1, 6, 4},
                         Row{Form1->Label9, 286, 44}}) {
        EXPECT_EQ(r.control->Left(), r.left) << r.control->Name();
        EXPECT_EQ(r.control->Top(), r.top) << r.control->Name();
        EXPECT_TRUE(r.control->Visible()) << r.control->Name();
    }
    EXPECT_EQ(Form1->Label7->Caption(), "zelvo Krovatel 1.0");
    EXPECT_TRUE(Form1->Label7->Widget()->font().bold());
    EXPECT_EQ(Form1->Lappdesc->Caption(), "Tecnica del pomodoro");
    EXPECT_FALSE(Form1->Lappdesc->Widget()->font().bold());
    EXPECT_EQ(Form1->Label9->Caption(), MAKERSITE);
    // The link stands out by its colour and a pointing-hand cursor, not by an underline.
    EXPECT_EQ(Form1->Label9->Widget()->palette().color(QPalette::WindowText), QColor(0, 128, 192));
    EXPECT_EQ(Form1->Label9->Widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(Form1->Label9->Widget()->font().underline());
    // The maker with the year, on the bottom row, clear of the link.
    EXPECT_NE(Form1->Label8->Caption().find("zelvo"), std::string::npos);
    EXPECT_NE(Form1->Label8->Caption().find("2026"), std::string::npos);
    EXPECT_EQ(Form1->Label8->Top(), Form1->Label9->Top());
    // Label8's right edge, left plus width, must end before Label9 begins, so the two never
    // overlap on their shared row.
    EXPECT_LT(Form1->Label8->Left() + Form1->Label8->Width(), Form1->Label9->Left());
    // The icon at its natural size in its 32 x 32 box.
    EXPECT_EQ(Form1->Image1->Width(), 32);
    EXPECT_EQ(Form1->Image1->Height(), 32);
    // The picture is 32 by 28 and is drawn unscaled, so 4 rows of the 32-high box stay empty.
    EXPECT_EQ(Form1->Image1->PictureSize(), (TSize{32, 28}));
    EXPECT_EQ(Form1->Image1->DrawnSize(), (TSize{32, 28}));
    for (TLabel* label : {Form1->Label7, Form1->Label8, Form1->Label9, Form1->Lappdesc})
        EXPECT_EQ(label->Widget()->focusPolicy(), Qt::NoFocus);
}

TEST_F(InfoTab, TheLinkOpensTheSiteInTheBrowser)
{
    FakeProgram browser("xdg-open");
    Click(Form1->Label9);
    auto calls = browser.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Args{"http://" + Form1->Label9->Caption()});
    Click(Form1->Label9);
    // Each click launches the browser again: two clicks, two calls.
    EXPECT_EQ(browser.Calls(2).size(), 2u);
}

TEST_F(InfoTab, OnlyTheLinkAnswersAClick)
{
    FakeProgram browser("xdg-open");
    ModalAnswerer answerer;
    for (TControl* c : std::initializer_list<TControl*>{Form1->Label7, Form1->Label8, Form1->Lappdesc, Form1->Image1})
        Click(c);
    EXPECT_TRUE(browser.Calls(1, 300).empty());
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(InfoTab, WithoutABrowserAClickDoesNothingAndTheCountdownGoesOn)
{
    ModalAnswerer answerer;
    support::StdoutCapture out;
    support::Press(Form1->Button1);
    support::Tick();
    support::Tick();
    const std::string saved = std::getenv("PATH");
    // With PATH pointing nowhere, xdg-open cannot be found; PATH is restored right after the click
    // so that later tests find their programs.
    setenv("PATH", "/nonexistent", 1);
    Form1->TabSheet1->Show();
    Click(Form1->Label9);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    support::Tick();
    // The two ticks before the click showed the loading 00:25:00 and then 00:24:59; this third
    // tick reaching 00:24:58 shows the countdown kept going.
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:58");
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabProd);
}

}  // namespace
