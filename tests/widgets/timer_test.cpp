#include <QElapsedTimer>

#include <chrono>
#include <thread>
#include <vector>

#include "forms/extctrls.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ProgramTest;
using support::RunEvents;

namespace {

class TimerRules : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        timer = Form1->TimerMain;
        timer->SetInterval(Interval);
        timer->OnTimer = [this](TObject* Sender) {
            EXPECT_EQ(Sender, timer);
            ticks.push_back(clock.elapsed());
        };
        clock.start();
    }
    static constexpr int Interval = 100;
    TTimer* timer = nullptr;
    QElapsedTimer clock;
    std::vector<qint64> ticks;
};

TEST_F(TimerRules, StaysOffUntilSwitchedOn)
{
    EXPECT_FALSE(timer->Enabled());
    RunEvents(3 * Interval);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerRules, SwitchingOnTwiceDoesNotRestartTheInterval)
{
    timer->SetEnabled(true);
    RunEvents(Interval / 2);
    const qint64 second = clock.elapsed();
    timer->SetEnabled(true);  // nothing: it runs already
    RunEvents(Interval);
    ASSERT_GE(ticks.size(), 1u);
    EXPECT_GE(ticks[0], Interval);
    EXPECT_LT(ticks[0], second + Interval);  // a restart would have put it later
}

TEST_F(TimerRules, SwitchingOffAndOnStartsAFreshInterval)
{
    timer->SetEnabled(true);
    RunEvents(Interval * 3 / 10);
    timer->SetEnabled(false);
    ticks.clear();  // a loaded machine may have let the first tick through
    const qint64 restarted = clock.elapsed();
    timer->SetEnabled(true);
    RunEvents(Interval * 3 / 2);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks[0] - restarted, Interval);
}

TEST_F(TimerRules, ADueTickIsDroppedBySwitchingOff)
{
    timer->SetEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(Interval * 2));  // due, not yet delivered
    timer->SetEnabled(false);
    RunEvents(Interval * 2);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerRules, ALateTickIsNotMadeUp)
{
    // The first handler holds the loop for three and a half intervals: one late tick
    // follows, then the ticks keep their interval again instead of catching up.
    timer->OnTimer = [this](TObject*) {
        ticks.push_back(clock.elapsed());
        if (ticks.size() == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(Interval * 7 / 2));
    };
    timer->SetEnabled(true);
    RunEvents(Interval * 8);
    timer->SetEnabled(false);
    ASSERT_GE(ticks.size(), 4u);
    for (size_t i = 2; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], Interval * 9 / 10) << i;
    EXPECT_LE(ticks.size(), 6u);
}

TEST_F(TimerRules, ATickNeverEntersARunningHandler)
{
    int depth = 0;
    int deepest = 0;
    timer->OnTimer = [&](TObject*) {
        ++depth;
        deepest = std::max(deepest, depth);
        ticks.push_back(clock.elapsed());
        RunEvents(Interval * 3);  // a nested loop, as a modal window runs
        --depth;
    };
    timer->SetEnabled(true);
    RunEvents(Interval * 8);
    timer->SetEnabled(false);
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(ticks.size(), 1u);
}

}  // namespace
