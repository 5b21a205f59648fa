/*
 * Checks the four alert windows against one table of expected captions, button texts, sizes and
 * picture sizes. The first test reads each form's widgets. The second ends each modal showing by
 * button, by closing the frame and by the Return key. The third moves the main window to several
 * places and checks where each alert opens. The last clicks the main window while an alert is
 * open. Each form is reached through a function in the table, so the global form pointer is read
 * while the test runs.
 */
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "alertbreak.h"
#include "alertbreaklungo.h"
#include "alertstopbreak.h"
#include "alertvorp.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ModalAnswerer;
using support::ProgramTest;

namespace {

// One alert's expectations. form is a function rather than a pointer, so the global form variable
// is read when a test calls it, not when this static table is initialised.
struct AlertCase {
    TAlertForm* (*form)();
    const char* caption;
    const char* button;
    int width, height;
    // The size the picture is actually painted at, which can be smaller than its area of width by
    // height minus 25.
    TSize drawn;
};

const AlertCase Alerts[] = {
    {[]() -> TAlertForm* { return Form_alertvorp; }, "Pomodoro", "Raggiunto pomodoro!", 166, 172, {166, 146}},
    {[]() -> TAlertForm* { return Form_alertbreak; }, "Break", "Fai un piccolo break", 185, 214, {185, 185}},
    {[]() -> TAlertForm* { return Form_alertstopbreak; }, "Stop break", "Riprendi il compito", 136, 240, {133, 215}},
    {[]() -> TAlertForm* { return Form_alertbreaklungo; }, "Break lungo", "Fai un break più lungo", 192, 173, {190, 148}},
};

TEST_F(ProgramTest, AlertsHaveTheirLayoutAndPictures)
{
    for (const AlertCase& c : Alerts) {
        TAlertForm* alert = c.form();
        EXPECT_EQ(alert->Caption(), c.caption);
        EXPECT_EQ(alert->Width(), c.width);
        EXPECT_EQ(alert->Height(), c.height);
        EXPECT_EQ(static_cast<QPushButton*>(alert->Button1->Widget())->text().toStdString(), c.button);
        // The button's top sits 25 pixels above the bottom edge, and the picture fills the height
        // above it: for the Pomodoro alert, 172 high, both come to 147.
        EXPECT_EQ(alert->Button1->Top(), c.height - 25);
        EXPECT_EQ(alert->Button1->Width(), c.width);
        EXPECT_EQ(alert->Image1->Left(), 0);
        EXPECT_EQ(alert->Image1->Top(), 0);
        EXPECT_EQ(alert->Image1->Height(), c.height - 25);
        EXPECT_EQ(alert->Image1->DrawnSize(), c.drawn) << c.caption;
        EXPECT_EQ(alert->Widget()->minimumSize(), alert->Widget()->maximumSize());  // no resizing
    }
}

TEST_F(ProgramTest, ButtonAndFrameEndTheShowingAlike)
{
    Form1->Show();
    for (auto answer : {ModalAnswerer::Answer::Button, ModalAnswerer::Answer::CloseFrame,
                        ModalAnswerer::Answer::ReturnKey}) {
        // A fresh answerer for each way of ending, so its Titles list holds just the four alerts
        // of that round, in table order.
        ModalAnswerer answerer(answer);
        for (const AlertCase& c : Alerts) {
            TAlertForm* alert = c.form();
            bool focused = false;
            // Focus is read at the moment the alert is seen open, which shows the button already
            // holds keyboard focus when Return is pressed.
            answerer.OnSeen = [&](const support::ModalSeen&) {
                focused = alert->Widget()->focusWidget() == alert->Button1->Widget();
            };
            // Whichever way the showing ends, ShowModal returns mrCancel.
            EXPECT_EQ(alert->ShowModal(), mrCancel) << c.caption;
            EXPECT_FALSE(alert->Visible());
            EXPECT_TRUE(focused) << c.caption;
        }
        EXPECT_EQ(answerer.Titles(), (std::vector<std::string>{"Pomodoro", "Break", "Stop break", "Break lungo"}));
    }
    // Shown again and again: the same windows, never freed.
    EXPECT_EQ(Application->FormCount(), 5);
}

TEST_F(ProgramTest, AlertsAreCentredOverTheMainWindowWhereverItIs)
{
    Form1->Show();
    ModalAnswerer answerer;
    // The positions include the screen origin and a negative x, and the expected position still
    // follows the centring formula exactly.
    for (QPoint main : {QPoint(300, 200), QPoint(0, 0), QPoint(-50, 17)}) {
        Form1->Widget()->setGeometry(QRect(main, Form1->Widget()->size()));
        for (const AlertCase& c : Alerts) {
            TAlertForm* alert = c.form();
            alert->Widget()->setGeometry(5, 5, c.width, c.height);  // dragged away at an earlier showing
            QPoint shownAt(-1000, -1000);
            answerer.OnSeen = [&](const support::ModalSeen&) { shownAt = {alert->Left(), alert->Top()}; };
            alert->ShowModal();
            // Centred over a 412 by 214 main window with integer halving: the Pomodoro alert, 166
            // wide, opens at Form1->Left() + (412 - 166) / 2 = Left + 123.
            EXPECT_EQ(shownAt.x(), Form1->Left() + (412 - c.width) / 2) << c.caption;
            EXPECT_EQ(shownAt.y(), Form1->Top() + (214 - c.height) / 2) << c.caption;
        }
        // Taller than the main window: its top lies above the main window's, even off the screen.
        answerer.OnSeen = nullptr;
        // Stop break is 240 high, so (214 - 240) / 2 gives -13. With the main window at y 0 that
        // puts the alert's top at -13.
        Form_alertstopbreak->ShowModal();
        EXPECT_EQ(Form_alertstopbreak->Top(), Form1->Top() - 13);
    }
}

TEST_F(ProgramTest, TheMainWindowTakesNoInputWhileAnAlertIsShown)
{
    Form1->Show();
    ModalAnswerer answerer;
    bool blocked = false;
    answerer.OnSeen = [&](const support::ModalSeen&) {
        // Through the window system, as a user's click comes.
        QWidget* button = Form1->Button1->Widget();
        QTest::mouseClick(Form1->Widget()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(Form1->Widget(), button->rect().center()));
        // Pressing Button1 would change panel 0 away from "Timer non attivo". Reading it unchanged
        // while the alert is open shows that the click never reached the main window.
        blocked = Form1->StatusBar1->Panels()[0]->Text() == "Timer non attivo";
    };
    Form_alertvorp->ShowModal();
    EXPECT_TRUE(blocked);
}

}  // namespace
