// The main timer at its real interval: the countdown's one second per tick. The timer's
// rules are tested at a short interval (timer_test.cpp); here only the real one counts.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>
#include <vector>

#include "forms/extctrls.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::Press;
using support::ProgramTest;

namespace {

constexpr qint64 Ms = 1'000'000;  // in nanoseconds
constexpr qint64 Second = 1000 * Ms;
// The timer reckons the next tick from the start of its delivery, a few microseconds
// before the handler is entered: between entries only that much may be missing, so a
// 999 ms interval still fails.
constexpr qint64 Entry = Ms / 2;
// How late a tick may come on two loaded cores.
constexpr qint64 Late = 500 * Ms;
// How long before a tick is due the loop stops waiting and spins.
constexpr qint64 Spin = 20 * Ms;

class Pace : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Form1->Show();
        timer = Form1->TimerMain;
        // The loaded handler still runs: the times of entry and the label around it are kept.
        TNotifyEvent loaded = timer->OnTimer;
        ASSERT_TRUE(loaded);
        timer->OnTimer = [this, loaded](TObject* Sender) {
            ticks.push_back(clock.nsecsElapsed());
            before.push_back(Form1->Ltime->Caption());
            loaded(Sender);
            after.push_back(Form1->Ltime->Caption());
        };
        clock.start();
    }

    // Runs the event loop until Count ticks have come, the first due at Due, each next one
    // a second after the one before; it gives up on a tick Late after it was due. Qt rounds
    // each wait up to whole milliseconds, which alone could hide a tick a millisecond
    // early: close to when a tick is due the loop is spun without waiting.
    void RunUntilTicks(size_t Count, qint64 Due)
    {
        while (ticks.size() < Count) {
            const size_t seen = ticks.size();
            const qint64 wait = Due - Spin - clock.nsecsElapsed();
            if (wait > 0)
                support::RunEvents(static_cast<int>(wait / Ms));
            while (ticks.size() == seen && clock.nsecsElapsed() < Due + Late)
                QCoreApplication::processEvents();
            if (ticks.size() == seen)
                return;
            Due = ticks.back() + Second;
        }
    }

    static double InMs(qint64 ns) { return ns / 1e6; }

    TTimer* timer = nullptr;
    QElapsedTimer clock;
    std::vector<qint64> ticks;  // since the clock's start, at the handler's entry
    std::vector<std::string> before, after;
};

TEST_F(Pace, TheMainTimerLoadsAtOneSecondAndOff)
{
    // The description sets no Interval: the component's default is the program's second.
    EXPECT_EQ(timer->Interval(), 1000u);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(Pace, StartTicksOncePerSecondAndTheLabelStepsOneSecond)
{
    support::StdoutCapture out;
    const qint64 pressed = clock.nsecsElapsed();
    Press(Form1->Button1);
    RunUntilTicks(4, pressed + Second);
    Press(Form1->Button1);
    EXPECT_EQ(out.Take(), "\a\a");
    ASSERT_GE(ticks.size(), 4u);

    // A precise timer never fires early: the first tick not before a full second.
    EXPECT_GE(ticks[0] - pressed, Second) << InMs(ticks[0] - pressed) << " ms after the press";
    EXPECT_LE(ticks[0] - pressed, Second + Late) << InMs(ticks[0] - pressed) << " ms after the press";
    for (size_t i = 1; i < ticks.size(); ++i) {
        const qint64 gap = ticks[i] - ticks[i - 1];
        EXPECT_GE(gap, Second - Entry) << "tick " << i << ": " << InMs(gap) << " ms after the one before";
        EXPECT_LE(gap, Second + Late) << "tick " << i << ": " << InMs(gap) << " ms after the one before";
    }

    // The first tick reloads the full work period; each next one takes one second off,
    // and nothing but a tick changes the label.
    EXPECT_EQ(before, (std::vector<std::string>{"00:25:00", "00:25:00", "00:24:59", "00:24:58"}));
    EXPECT_EQ(after, (std::vector<std::string>{"00:25:00", "00:24:59", "00:24:58", "00:24:57"}));
    EXPECT_EQ(Form1->Ltime->Caption(), "00:24:57");
}

TEST_F(Pace, OffAndOnAgainAfter300MsWaitsAFullSecond)
{
    support::StdoutCapture out;
    Press(Form1->Button1);
    support::RunEvents(300);
    Press(Form1->Button1);
    const qint64 again = clock.nsecsElapsed();
    Press(Form1->Button1);
    // The first switch-on's tick would have come about 700 ms from here.
    RunUntilTicks(1, again + Second);
    Press(Form1->Button1);
    EXPECT_EQ(out.Take(), "\a\a\a\a");
    ASSERT_GE(ticks.size(), 1u);
    EXPECT_GE(ticks[0] - again, Second) << InMs(ticks[0] - again) << " ms after switching on again";
    EXPECT_LE(ticks[0] - again, Second + Late) << InMs(ticks[0] - again) << " ms after switching on again";
    EXPECT_EQ(after, std::vector<std::string>{"00:25:00"});
}

}  // namespace
