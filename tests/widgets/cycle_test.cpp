#include <string>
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

// What the main window shows at one moment.
struct View {
    std::string tab, ltime, ltime1, ltime2, panel1, label1, label2, label3;
};

std::string TabName()
{
    const TTabSheet* page = Form1->PageControl1->ActivePage();
    return page ? page->Name() : "";
}

View Look()
{
    return {TabName(),
            Form1->Ltime->Caption(),
            Form1->Ltime1->Caption(),
            Form1->Ltime2->Caption(),
            Form1->StatusBar1->Panels()[1]->Text(),
            Form1->Label1->Caption(),
            Form1->Label2->Caption(),
            Form1->Label3->Caption()};
}

class Cycle : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Form1->Show();
        support::Press(Form1->Button1);
        answerer.OnSeen = [this](const ModalSeen& seen) {
            views.push_back(Look());
            timerOnDuringAlert |= Form1->TimerMain->Enabled();
            if (seen.title == "Pomodoro") {
                const bool longBreakNext = ACTUALTIME == 2;
                gongsExpected += longBreakNext ? 0 : 1;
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
    support::TickUntilAlerts(0, answerer, 2000);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].tick, 1501);
    EXPECT_EQ(answerer.Seen()[1].tick, 1501);
    EXPECT_TRUE(Form1->TimerMain->Enabled());
    EXPECT_FALSE(timerOnDuringAlert);
}

TEST_F(Cycle, EightWorkPeriodsWithTheirBreaks)
{
    struct Change {
        std::vector<std::string> alerts;
        int ticks;  // from the closing of the alert before
    };
    const Change S{{"Pomodoro", "Break"}, 1501}, E{{"Stop break"}, 300}, L{{"Pomodoro", "Break lungo"}, 1501},
        EL{{"Stop break"}, 600};
    const std::vector<Change> changes = {S, E, S, E, S, E, L, EL, S, E, S, E, S, E, L, EL};

    int lastChange = 0;
    unsigned works = 0, shorts = 0, longs = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& change = changes[i];
        const size_t before = answerer.Seen().size();
        const int ticks = support::TickUntilAlerts(before, answerer, 2000);
        ASSERT_EQ(answerer.Seen().size(), before + change.alerts.size()) << "change " << i;
        EXPECT_EQ(support::TickCount - lastChange, change.ticks) << "change " << i << " after " << ticks;
        lastChange = support::TickCount;
        for (size_t a = 0; a < change.alerts.size(); ++a)
            EXPECT_EQ(answerer.Seen()[before + a].title, change.alerts[a]) << "change " << i;

        const View during = views.back();
        const View after = Look();
        if (change.alerts[0] == "Pomodoro") {
            ++works;
            const std::string newCount = "Pomodori: " + std::to_string(works);
            if (change.alerts[1] == "Break") {
                EXPECT_EQ(during.tab, "TabProd");
                EXPECT_EQ(during.ltime, "00:00:00");
                EXPECT_EQ(during.panel1, "Fase: Tempo produttivo");
                EXPECT_EQ(during.label1, "Pomodori: " + std::to_string(works - 1));
                EXPECT_EQ(after.tab, "TabBreak");
                EXPECT_EQ(after.panel1, "Fase: Break");
                EXPECT_EQ(after.ltime1, "00:05:00");
            } else {
                EXPECT_EQ(during.tab, "TabBreak");
                EXPECT_EQ(during.ltime1, "00:00:00");
                EXPECT_EQ(during.panel1, "Fase: Tempo produttivo");
                EXPECT_EQ(during.label1, newCount);
                EXPECT_EQ(after.tab, "TabBreakL");
                EXPECT_EQ(after.panel1, "Fase: Break esteso");
                EXPECT_EQ(after.ltime2, "00:10:00");
            }
            EXPECT_EQ(after.label1, newCount);
        } else {
            const bool wasLong = change.ticks == 600;
            const std::string breakText = wasLong ? "Fase: Break esteso" : "Fase: Break";
            EXPECT_EQ(during.tab, wasLong ? "TabBreakL" : "TabBreak");
            EXPECT_EQ(wasLong ? during.ltime2 : during.ltime1, "00:00:00");
            EXPECT_EQ(during.panel1, breakText);
            (wasLong ? longs : shorts) += 1;
            EXPECT_EQ(after.label2, "Breaks: " + std::to_string(shorts));
            EXPECT_EQ(after.label3, "Breaks estesi: " + std::to_string(longs));
            EXPECT_EQ(after.tab, "TabProd");
            EXPECT_EQ(after.ltime, "00:00:00");
            EXPECT_EQ(after.panel1, breakText);
            if (i == 3) {
                // A pause right after a break's end keeps the pending reload.
                support::Press(Form1->Button1);
                support::Press(Form1->Button1);
            }
            Tick();
            EXPECT_EQ(Form1->StatusBar1->Panels()[1]->Text(), "Fase: Tempo produttivo");
            EXPECT_EQ(Form1->Ltime->Caption(), "00:25:00");
        }
    }
    EXPECT_EQ(COUNTVORP, 8);
    EXPECT_EQ(COUNTBREAK, 6);
    EXPECT_EQ(COUNTBREAKEST, 2);
    EXPECT_EQ(COUNTPARZVORP, 0);
    EXPECT_FALSE(timerOnDuringAlert);
    // The gong had started when each work-period alert came, and only before short breaks.
    EXPECT_EQ(gongsAtWorkAlert, (std::vector<size_t>{1, 2, 3, 3, 4, 5, 6, 6}));
    const auto calls = player.Calls(6);
    ASSERT_EQ(calls.size(), 6u);
    for (const auto& args : calls)
        EXPECT_EQ(args, (std::vector<std::string>{ExtractFilePath(ReadExeName()) + "./Gong.wav"}));
}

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
        MS = 1000;
        *c.counter = 65535;
        const size_t before = answerer.Seen().size();
        Tick();
        EXPECT_GT(answerer.Seen().size(), before);
        EXPECT_EQ(*c.counter, 0);
        EXPECT_EQ(c.label->Caption(), c.text);
    }
}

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
    EXPECT_TRUE(player.Calls(1, 300).empty());
}

TEST_F(Cycle, WithOneSecondLeftTheNextTickEndsThePhase)
{
    ACTUALTIME = 1;
    SETTIMER = false;
    MS = 2000;
    Tick();
    EXPECT_EQ(Form1->Ltime1->Caption(), "00:00:01");
    EXPECT_TRUE(answerer.Seen().empty());
    Tick();
    ASSERT_EQ(answerer.Titles(), (std::vector<std::string>{"Stop break"}));
    EXPECT_EQ(answerer.Seen()[0].tick, 2);
}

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
