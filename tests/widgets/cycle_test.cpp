/*
 * Drives the main window's countdown tick by tick and compares what it shows, and the global
 * counters behind it, with a model. The Cycle fixture shows the main window, presses Button1 to
 * start the timer, and installs an answerer hook. At every alert, while it is open, the hook takes
 * a View snapshot and records how many gong plays had started. Tests then call Tick or
 * TickUntilAlerts and compare those snapshots and the final View with what they expect. Other
 * tests set ACTUALTIME, SETTIMER, MS and the counters directly, to reach wrap-around and edge
 * cases in a single tick.
 */
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "forms/paths.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ModalAnswerer;
using support::ModalSeen;
using support::ProgramTest;
using support::Tick;

namespace {

// What the main window shows at one moment, and the countdown state behind it.
struct View {
    std::string tab, ltime, ltime1, ltime2, panel0, panel1, label1, label2, label3;
    // These mirror ACTUALTIME, COUNTPARZVORP, COUNTVORP, COUNTBREAK and COUNTBREAKEST, as Look
    // fills them, and reload mirrors SETTIMER.
    int phase = 0, sinceLong = 0, works = 0, breaks = 0, longBreaks = 0;
    bool reload = false, timerOn = false;

    // Ties all sixteen fields into one tuple, so equality compares every one of them; a field left
    // out here would go unchecked.
    auto Tied() const
    {
        return std::tie(tab, ltime, ltime1, ltime2, panel0, panel1, label1, label2, label3, phase, sinceLong,
                        works, breaks, longBreaks, reload, timerOn);
    }
    bool operator==(const View& other) const { return Tied() == other.Tied(); }
};

// GoogleTest calls PrintTo to show a View in a failure message; the state fields are printed under
// their global names.
void PrintTo(const View& v, std::ostream* os)
{
    *os << "{tab " << v.tab << ", Ltime " << v.ltime << ", Ltime1 " << v.ltime1 << ", Ltime2 " << v.ltime2
        << ", panels '" << v.panel0 << "' '" << v.panel1 << "', '" << v.label1 << "' '" << v.label2 << "' '"
        << v.label3 << "', ACTUALTIME " << v.phase << ", COUNTPARZVORP " << v.sinceLong << ", COUNTVORP "
        << v.works << ", COUNTBREAK " << v.breaks << ", COUNTBREAKEST " << v.longBreaks << ", SETTIMER "
        << v.reload << ", timer " << (v.timerOn ? "on" : "off") << "}";
}

std::string TabName()
{
    const TTabSheet* page = Form1->PageControl1->ActivePage();
    // Gives an empty name when no page is active, so the comparison still works.
    return page ? page->Name() : "";
}

View Look()
{
    View v;
    v.tab = TabName();
    v.ltime = Form1->Ltime->Caption();
    v.ltime1 = Form1->Ltime1->Caption();
    v.ltime2 = Form1->Ltime2->Caption();
    v.panel0 = Form1->StatusBar1->Panels()[0]->Text();
    v.panel1 = Form1->StatusBar1->Panels()[1]->Text();
    v.label1 = Form1->Label1->Caption();
    v.label2 = Form1->Label2->Caption();
    v.label3 = Form1->Label3->Caption();
    v.phase = ACTUALTIME;
    v.sinceLong = COUNTPARZVORP;
    v.works = COUNTVORP;
    v.breaks = COUNTBREAK;
    v.longBreaks = COUNTBREAKEST;
    v.reload = SETTIMER;
    v.timerOn = Form1->TimerMain->Enabled();
    return v;
}

class Cycle : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Form1->Show();
        // Starts the timer, so every test begins with panel 0 reading "Timer attivo" and TimerMain
        // enabled.
        support::Press(Form1->Button1);
        answerer.OnSeen = [this](const ModalSeen& seen) {
            views.push_back(Look());
            timerOnDuringAlert |= Form1->TimerMain->Enabled();
            if (seen.title == "Pomodoro") {
                // When a long break follows, ACTUALTIME is already 2 as the work alert opens,
                // because the long break is switched in before its alerts. No gong is expected
                // then, so the expected count grows only before short breaks.
                const bool longBreakNext = ACTUALTIME == 2;
                gongsExpected += longBreakNext ? 0 : 1;
                // Records how many player calls exist so far. The wait is short, 300 ms, when no
                // new call is expected, and 5000 ms when one is.
                gongsAtWorkAlert.push_back(player.Calls(gongsExpected, longBreakNext ? 300 : 5000).size());
            }
        };
    }
    support::StdoutCapture out;  // the bell
    support::FakeProgram player{"paplay"};
    ModalAnswerer answerer;
    std::vector<View> views;  // one per alert, taken while it is open
    std::vector<size_t> gongsAtWorkAlert;
    size_t gongsExpected = 0;
    bool timerOnDuringAlert = false;
};

TEST_F(Cycle, TheFirstTickLoadsTheWorkPeriodAndItEndsOnTick1501)
{
    EXPECT_EQ(Form1->Ltime->Caption(), "00:25:00");
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:25:00");
    EXPECT_EQ(Form1->StatusBar1->Panels()[1]->Text(), "Fase: Tempo produttivo");
    Tick();
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:59");
    // Ticks until the first alerts come, with 2000 ticks as the limit. The first tick only loads
    // the 1500-second period, so it ends on tick 1501.
    support::TickUntilAlerts(0, answerer, 2000);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].tick, 1501);
    EXPECT_EQ(answerer.Seen()[1].tick, 1501);
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    // The timer was off during both alerts and is on again once they close.
    EXPECT_FALSE(timerOnDuringAlert);
}

TEST_F(Cycle, EightWorkPeriodsWithTheirBreaks)
{
    struct Change {
        std::vector<std::string> alerts;
        int ticks;  // from the closing of the alert before
    };
    // S is a work period ending in a short break after 1501 ticks, which include the tick that
    // loads it. E is a short break's end after 300 ticks. L is the fourth work period, ending in a
    // long break. EL is a long break's end after 600 ticks.
    const Change S{{"Pomodoro", "Break"}, 1501}, E{{"Stop break"}, 300}, L{{"Pomodoro", "Break lungo"}, 1501},
        EL{{"Stop break"}, 600};
    // Two rounds of four work periods, each fourth one followed by a long break: 8 work periods, 6
    // short breaks and 2 long ones.
    const std::vector<Change> changes = {S, E, S, E, S, E, L, EL, S, E, S, E, S, E, L, EL};

    // What the window and the state should be, moved on by each change as the user sees it.
    View model;
    model.tab = "TabProd";
    model.ltime = "00:25:00";
    model.ltime1 = "00:05:00";
    model.ltime2 = "00:10:00";
    model.panel0 = "Timer attivo";
    model.panel1 = "Fase: Tempo produttivo";
    model.label1 = "Pomodori: 0";
    model.label2 = "Breaks: 0";
    model.label3 = "Breaks estesi: 0";
    model.timerOn = true;

    int lastChange = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& change = changes[i];
        const size_t before = answerer.Seen().size();
        const int ticks = support::TickUntilAlerts(before, answerer, 2000);
        ASSERT_EQ(answerer.Seen().size(), before + change.alerts.size()) << "change " << i;
        // The ticks are counted from the previous change. For change 0, TickCount starts at 0
        // because SetUp only pressed the button.
        EXPECT_EQ(support::TickCount - lastChange, change.ticks) << "change " << i << " after " << ticks;
        lastChange = support::TickCount;
        for (size_t a = 0; a < change.alerts.size(); ++a)
            EXPECT_EQ(answerer.Seen()[before + a].title, change.alerts[a]) << "change " << i;

        // While the alerts are open the timer is off and panel 0 still reports the user's Start.
        View during = model, after = model;
        during.timerOn = false;
        if (change.alerts[0] == "Pomodoro") {
            const bool longBreak = change.alerts[1] == "Break lungo";
            during.ltime = "00:00:00";
            during.works = model.works + 1;
            // The count of work periods since a long break wraps at 4: the fourth goes from 3 to
            // 0, and that one leads to the long break.
            during.sinceLong = (model.sinceLong + 1) % 4;
            if (longBreak) {
                // Counted, switched and shown before its alerts; loaded after them.
                during.tab = "TabBreak";
                during.label1 = "Pomodori: " + std::to_string(during.works);
                during.phase = 2;
                during.reload = true;
                after = during;
                after.tab = "TabBreakL";
                after.ltime2 = "00:10:00";
                after.panel1 = "Fase: Break esteso";
                after.reload = false;
            } else {
                // Nothing shown changes until the alerts are closed.
                after = during;
                after.tab = "TabBreak";
                after.label1 = "Pomodori: " + std::to_string(during.works);
                after.ltime1 = "00:05:00";
                after.panel1 = "Fase: Break";
                after.phase = 1;
            }
        } else {
            // A break's end: its counter and label change only once its alert is closed.
            const bool wasLong = model.phase == 2;
            (wasLong ? during.ltime2 : during.ltime1) = "00:00:00";
            // after starts from during, so the zero on the ended break's label stays once its
            // alert closes. reload is left true, so the work period loads only at the next tick.
            after = during;
            after.tab = "TabProd";
            after.phase = 0;
            after.reload = true;
            if (wasLong) {
                after.longBreaks = model.longBreaks + 1;
                after.label3 = "Breaks estesi: " + std::to_string(after.longBreaks);
            } else {
                after.breaks = model.breaks + 1;
                after.label2 = "Breaks: " + std::to_string(after.breaks);
            }
        }
        // Whatever the change, the timer runs again once its alerts are closed.
        after.timerOn = true;
        for (size_t a = 0; a < change.alerts.size(); ++a)
            EXPECT_EQ(views[before + a], during) << "change " << i << ", alert " << change.alerts[a];
        EXPECT_EQ(Look(), after) << "change " << i << ", after its alerts";
        model = after;

        if (change.alerts[0] == "Stop break") {
            // Change 3 is the second short break's end. Pressing Button1 twice stops and restarts
            // the timer, and the check after the next tick shows the reload was still done.
            if (i == 3) {
                // A pause right after a break's end keeps the pending reload.
                support::Press(Form1->Button1);
                support::Press(Form1->Button1);
            }
            // The work period loads at the tick after the break's end.
            Tick();
            model.panel1 = "Fase: Tempo produttivo";
            model.ltime = "00:25:00";
            model.reload = false;
            EXPECT_EQ(Look(), model) << "change " << i << ", the tick after";
        }
    }
    // Totals after two rounds. COUNTPARZVORP is back at 0 after the second long break.
    EXPECT_EQ(COUNTVORP, 8);
    EXPECT_EQ(COUNTBREAK, 6);
    EXPECT_EQ(COUNTBREAKEST, 2);
    EXPECT_EQ(COUNTPARZVORP, 0);
    EXPECT_FALSE(timerOnDuringAlert);
    // The gong had started when each work-period alert came, and only before short breaks.
    EXPECT_EQ(gongsAtWorkAlert, (std::vector<size_t>{1, 2, 3, 3, 4, 5, 6, 6}));
    // Six gongs in all, each passing Gong.wav in the executable's folder, with the "./" kept in
    // the path.
    const auto calls = player.Calls(6);
    ASSERT_EQ(calls.size(), 6u);
    for (const auto& args : calls)
        EXPECT_EQ(args, (std::vector<std::string>{ExtractFilePath(ReadExeName()) + "./Gong.wav"}));
}

// The counters are uint16_t, so 65535 plus one wraps to 0, and the label shows that 0.
TEST_F(Cycle, CountersWrapAt65536)
{
    struct Case {
        uint16_t phase;
        uint16_t* counter;
        TLabel* label;
        const char* text;
    };
    const Case cases[] = {{0, &COUNTVORP, Form1->Label1, "Pomodori: 0"},
                          {1, &COUNTBREAK, Form1->Label2, "Breaks: 0"},
                          {2, &COUNTBREAKEST, Form1->Label3, "Breaks estesi: 0"}};
    for (const Case& c : cases) {
        ACTUALTIME = c.phase;
        SETTIMER = false;
        // With SETTIMER false nothing is reloaded, and MS of 1000 leaves one second, so this tick
        // ends the phase set just above.
        MS = 1000;
        *c.counter = 65535;
        const size_t before = answerer.Seen().size();
        Tick();
        EXPECT_GT(answerer.Seen().size(), before);
        EXPECT_EQ(*c.counter, 0);
        EXPECT_EQ(c.label->Caption(), c.text);
    }
}

// With COUNTPARZVORP at 7, the count goes to 8. No alert and no gong follow, yet the phase still
// moves to a short break and the work count and its label go up.
TEST_F(Cycle, ACountAboveFourMeetsNeitherTest)
{
    ACTUALTIME = 0;
    SETTIMER = false;
    MS = 1000;
    COUNTPARZVORP = 7;
    Tick();
    EXPECT_TRUE(answerer.Seen().empty());
    EXPECT_EQ(COUNTPARZVORP, 8);
    EXPECT_EQ(ACTUALTIME, 1);
    EXPECT_EQ(Form1->Ltime1->Caption(), "00:05:00");
    EXPECT_EQ(Form1->Label1->Caption(), "Pomodori: 1");
    EXPECT_TRUE(Form1->TimerMain->Enabled());  // switched off and on again, no alert between
    // Only a 300 ms wait, for a gong that is expected not to come.
    EXPECT_TRUE(player.Calls(1, 300).empty());
}

TEST_F(Cycle, ThePhaseEndsWhenItsLabelReadsZero)
{
    // One second left; and one second short of a day below zero, where a phase that a
    // tick cut short before its reload has run on: its label reads zero again only there.
    struct Case {
        uint16_t phase;
        int64_t remaining;
        const char* before;  // the text one tick before the end
        const char* alert;
    };
    // For 2000 ms, the first tick leaves 1000 ms and the label reads 00:00:01; the second tick
    // brings the alert.
    const Case cases[] = {
        {0, 2000, "00:00:01", "Pomodoro"},   {1, 2000, "00:00:01", "Stop break"},
        {2, 2000, "00:00:01", "Stop break"}, {0, -86398000, "23:59:59", "Pomodoro"},
        {1, -86398000, "23:59:59", "Stop break"}, {2, -86398000, "23:59:59", "Stop break"},
    };
    for (const Case& c : cases) {
        // Indexed by phase: Ltime for work, Ltime1 for the short break and Ltime2 for the long
        // break.
        TLabel* const labels[] = {Form1->Ltime, Form1->Ltime1, Form1->Ltime2};
        ACTUALTIME = c.phase;
        SETTIMER = false;
        MS = c.remaining;
        // A zero count since the long break makes the work case lead to a short break.
        COUNTPARZVORP = 0;
        const size_t before = answerer.Seen().size();
        Tick();
        EXPECT_EQ(labels[c.phase]->Caption(), c.before) << c.remaining;
        EXPECT_EQ(answerer.Seen().size(), before) << c.remaining;
        Tick();
        ASSERT_GT(answerer.Seen().size(), before) << "phase " << c.phase << " from " << c.remaining;
        EXPECT_EQ(answerer.Seen()[before].title, c.alert) << c.remaining;
    }
}

// The timer's tick puts the page of the current phase back in front, even after the user chose
// another page.
TEST_F(Cycle, ATabChosenByHandGivesWayAtTheNextTick)
{
    Tick();
    Form1->TabSheet1->Show();
    Tick();
    EXPECT_EQ(TabName(), "TabProd");
    Form1->TabBreakL->Show();
    Tick();
    EXPECT_EQ(TabName(), "TabProd");
}

}  // namespace
