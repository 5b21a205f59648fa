/*
 * Tests the start/stop button Button1: the values after start-up, one beep per press, a pause that
 * keeps the remaining time, and what a press leaves when standard output, the timer or a tick
 * fails. The fixture shows Form1 after the base set-up. Panel reads a status-bar panel's text,
 * with index 0 for the timer state and 1 for the phase. Some tests set MS, SETTIMER and ACTUALTIME
 * directly so that the work period ends in one tick.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "alertvorp.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ModalAnswerer;
using support::Press;
using support::ProgramTest;
using support::Tick;

namespace {

class StartStop : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Form1->Show();
    }
    std::string Panel(int i) const { return Form1->StatusBar1->Panels()[i]->Text(); }
};

TEST_F(StartStop, AfterStartUpEverythingReadsItsStartValue)
{
    EXPECT_EQ(Form1->Ltime->Caption(), "00:25:00");
    EXPECT_EQ(Form1->Ltime1->Caption(), "00:05:00");
    EXPECT_EQ(Form1->Ltime2->Caption(), "00:10:00");
    EXPECT_EQ(Form1->Label1->Caption(), "Pomodori: 0");
    EXPECT_EQ(Form1->Label2->Caption(), "Breaks: 0");
    EXPECT_EQ(Form1->Label3->Caption(), "Breaks estesi: 0");
    EXPECT_EQ(Panel(0), "Timer non attivo");
    EXPECT_EQ(Panel(1), "Nessuna fase in corso");
    // MS counts milliseconds: 25 × 60 × 1000 = 1500000, the 00:25:00 shown above.
    EXPECT_EQ(MS, 1500000);
    EXPECT_EQ(TS.Time, 1500000);
    EXPECT_EQ(TS.Date, 0);
    EXPECT_EQ(ACTUALTIME, 0);
    EXPECT_TRUE(SETTIMER);
    EXPECT_EQ(COUNTPARZVORP + COUNTVORP + COUNTBREAK + COUNTBREAKEST, 0);
}

TEST_F(StartStop, EachPressBeepsOnceThenSwitchesTheTimer)
{
    support::StdoutCapture out;
    Press(Form1->Button1);
    EXPECT_EQ(out.Take(), "\a");
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer attivo");
    EXPECT_EQ(Panel(1), "Nessuna fase in corso");  // until the first tick
    Press(Form1->Button1);
    EXPECT_EQ(out.Take(), "\a");
    EXPECT_FALSE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer non attivo");
}

TEST_F(StartStop, APauseKeepsTheRemainingTime)
{
    support::StdoutCapture out;
    Press(Form1->Button1);
    Tick();
    // The first tick after a start reloads the full period instead of counting, so the label does
    // not change yet.
    EXPECT_EQ(Form1->Ltime->Caption(), "00:25:00");  // the loading tick
    Tick();
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:58");
    Form1->TabSheet1->Show();
    Press(Form1->Button1);  // pause
    // Each of the two counting ticks took 1000 off: 1500000 − 2000 = 1498000.
    EXPECT_EQ(MS, 1498000);
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:58");
    EXPECT_EQ(Panel(1), "Fase: Tempo produttivo");
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet1);  // a press never changes the tab
    Press(Form1->Button1);  // resume: no reload
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:57");
    // The tick brings the work page to the front, though the press left the info tab showing.
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabProd);
    EXPECT_EQ(out.Take(), "\a\a\a");
}

TEST_F(StartStop, UnwritableStandardOutputChangesNothing)
{
    ModalAnswerer answerer(ModalAnswerer::Answer::Ok);
    std::fflush(stdout);
    // Standard output is flushed first so that nothing buffered earlier lands in /dev/full, where
    // every write fails; dup keeps the real descriptor for restoring.
    const int saved = dup(STDOUT_FILENO);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    dup2(full, STDOUT_FILENO);
    close(full);
    Press(Form1->Button1);
    std::fflush(stdout);
    // The failed beep leaves the stream's error flag set, and clearing it keeps later writes to
    // stdout working.
    std::clearerr(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].title, "Krovatel");
    // The failed write ends the press in the exception box before the timer is switched on.
    EXPECT_FALSE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer non attivo");
}

TEST_F(StartStop, ATimerThatCannotStartLeavesThePanelAsItWas)
{
    ModalAnswerer answerer(ModalAnswerer::Answer::Ok);
    support::StdoutCapture out;
    // Longer than any system timer can wait: the switch-on fails after Enabled reads on.
    Form1->TimerMain->SetInterval(std::numeric_limits<uint32_t>::max());
    Press(Form1->Button1);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text.rfind("No timers available.", 0), 0u) << answerer.Seen()[0].text;
    // Enabled reads on although the switch-on failed, and the state panel was never set to active.
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer non attivo");
    Press(Form1->Button1);  // finds it on: the switch-off branch
    EXPECT_FALSE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer non attivo");
    Press(Form1->Button1);  // tries the switch-on again
    EXPECT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(Panel(0), "Timer non attivo");
    const std::string written = out.Take();
    // All three presses beep, the two failed switch-ons included.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\a'), 3);
}

TEST_F(StartStop, APressAfterATickCutShortSwitchesTheTimerOnAgain)
{
    ModalAnswerer answerer(ModalAnswerer::Answer::Ok);
    support::StdoutCapture out;
    Press(Form1->Button1);
    ACTUALTIME = 0;
    SETTIMER = false;
    // MS at 1000 makes the work period end at this tick.
    MS = 1000;
    Form_alertvorp->Show();  // an alert already shown cannot be shown modally: the tick fails there
    support::FakeProgram player("paplay");
    Tick();
    Form_alertvorp->Hide();
    ASSERT_EQ(answerer.Seen().size(), 1u);  // the exception box
    EXPECT_EQ(answerer.Seen()[0].title, "Krovatel");
    EXPECT_FALSE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer attivo");
    // The tick got as far as counting the finished period in COUNTVORP, but not as far as
    // ACTUALTIME or the Pomodori label.
    EXPECT_EQ(COUNTVORP, 1);
    EXPECT_EQ(ACTUALTIME, 0);
    EXPECT_EQ(Form1->Label1->Caption(), "Pomodori: 0");
    // The press finds the timer off, so it takes the switch-on branch.
    Press(Form1->Button1);
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    EXPECT_EQ(Panel(0), "Timer attivo");
    // Without a reload the work period runs on below zero.
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:00:01");
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:00:02");
}

}  // namespace
