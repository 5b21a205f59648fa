#include <unistd.h>

#include <QApplication>

#include <cstdlib>

#include "forms/exceptions.h"
#include "forms/extctrls.h"
#include "forms/paths.h"
#include "forms/process.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::FakeProgram;
using support::ModalAnswerer;
using support::ProgramTest;

namespace {

using Args = std::vector<std::string>;

TEST_F(ProgramTest, TheGongPlaysTheFileBesideTheExecutable)
{
    FakeProgram player("paplay");
    ModalAnswerer answerer;
    PLAYMYWAV();
    const auto calls = player.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Args{ExtractFilePath(ReadExeName()) + "./Gong.wav"});
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(ProgramTest, ThePathReachesThePlayerAsOneUnchangedArgument)
{
    FakeProgram player("paplay");
    const std::string path = "/tmp/a dir\twith \"quotes\" and 'more'  $HOME;|&/./Gong.wav";
    PLAYSOUNDLNX(path);
    const auto calls = player.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Args{path});
}

TEST_F(ProgramTest, WithoutAPlayerOnPathNothingStartsAndNothingShows)
{
    FakeProgram player("paplay");
    ModalAnswerer answerer;
    const std::string saved = std::getenv("PATH");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(player.Dir().c_str()), 0);  // the player lies in the working directory
    for (const char* path : {static_cast<const char*>(nullptr), "", "/nonexistent:/also-not"}) {
        if (path)
            setenv("PATH", path, 1);
        else
            unsetenv("PATH");
        PLAYSOUNDLNX("/tmp/./Gong.wav");
    }
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(player.Calls(1, 300).empty());
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(ProgramTest, ARefusedForkIsReportedAndTheCallReturns)
{
    FakeProgram player("paplay");
    ModalAnswerer answerer;
    support::RefuseFork = true;
    PLAYMYWAV();
    support::RefuseFork = false;
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "EProcess error raised, with message : Failed to Fork process");
    EXPECT_EQ(answerer.Seen()[0].title, "Krovatel");
    EXPECT_TRUE(player.Calls(1, 300).empty());
}

TEST_F(ProgramTest, AFailedGongLeavesTheAlertsToFollow)
{
    FakeProgram player("paplay");
    ModalAnswerer answerer;
    Form1->Show();
    // A short interval, and every window held open for several: a tick that fell due
    // while the gong's box or an alert is open would come.
    constexpr int Interval = 10;
    TTimer* const timer = Form1->TimerMain;
    timer->SetInterval(Interval);
    timer->SetEnabled(true);
    const TNotifyEvent tick = timer->OnTimer;
    int ticksWhileOpen = 0;
    timer->OnTimer = [&](TObject* Sender) {
        ticksWhileOpen += QApplication::activeModalWidget() ? 1 : 0;
        tick(Sender);
    };
    std::vector<bool> timerOn;
    answerer.OnSeen = [&](const support::ModalSeen&) {
        timerOn.push_back(timer->Enabled());
        support::RunEvents(10 * Interval);
    };
    ACTUALTIME = 0;
    SETTIMER = false;
    MS = 1000;
    support::RefuseFork = true;
    support::Tick();
    support::RefuseFork = false;
    EXPECT_EQ(answerer.Titles(), (std::vector<std::string>{"Krovatel", "Pomodoro", "Break"}));
    EXPECT_EQ(timerOn, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ticksWhileOpen, 0);
    EXPECT_EQ(ACTUALTIME, 1);
    EXPECT_TRUE(timer->Enabled());
}

TEST_F(ProgramTest, ThePlayerIsLookedUpAtEveryGong)
{
    FakeProgram first("paplay");
    PLAYMYWAV();
    ASSERT_EQ(first.Calls(1).size(), 1u);
    {
        FakeProgram second("paplay");  // installed meanwhile, earlier on PATH
        PLAYMYWAV();
        EXPECT_EQ(second.Calls(1).size(), 1u);
    }
    PLAYMYWAV();  // and gone again
    EXPECT_EQ(first.Calls(2).size(), 2u);
}

TEST(Process, APlayerGoneBeforeItsStartIsReported)
{
    TProcess process;
    process.SetExecutable("/tmp/krovatel-no-such-player");
    process.Parameters().push_back("x");
    try {
        process.Execute();
        ADD_FAILURE() << "started a missing program";
    } catch (const EProcess& e) {
        EXPECT_EQ(e.Message(), "Executable not found: \"/tmp/krovatel-no-such-player\"");
    }
}

TEST_F(ProgramTest, ManyGongsLeaveNoZombies)
{
    FakeProgram player("paplay");
    for (int i = 0; i < 40; ++i)
        PLAYMYWAV();
    EXPECT_EQ(player.Calls(40).size(), 40u);
    EXPECT_EQ(support::ZombieChildren(), 0);
}

}  // namespace
