/*
 * Tests how the gong player is started. PLAYMYWAV and PLAYSOUNDLNX look up "paplay" on PATH at
 * every call and start it with the path as one argument, without waiting for it to end.
 * FakeProgram provides a program of a given name whose recorded arguments Calls returns. The
 * support flags RefuseSpawn and RefusePidfd make starting fail or do without process descriptors,
 * so the error box and the collecting of children can be checked. Later tests check that a running
 * player holds nothing up, and that a started program gets only the standard streams and does not
 * keep SIGPIPE ignored.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "forms/exceptions.h"
#include "forms/extctrls.h"
#include "forms/lclintf.h"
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
    // The executable's folder followed by "./Gong.wav", with no box shown.
    EXPECT_EQ(calls[0], Args{ExtractFilePath(ReadExeName()) + "./Gong.wav"});
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(ProgramTest, ThePathReachesThePlayerAsOneUnchangedArgument)
{
    FakeProgram player("paplay");
    // Spaces, a tab, both kinds of quotes and shell characters: the argument must arrive exactly
    // as given.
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
    // PATH unset, empty, or naming only missing folders. The player lies in the working directory,
    // yet none of these may find it there.
    for (const char* path : {static_cast<const char*>(nullptr), "", "/nonexistent:/also-not"}) {
        if (path)
            setenv("PATH", path, 1);
        else
            unsetenv("PATH");
        PLAYSOUNDLNX("/tmp/./Gong.wav");
    }
    setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(chdir(cwd), 0);
    // Only 300 ms of waiting, for calls that should not come.
    EXPECT_TRUE(player.Calls(1, 300).empty());
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(ProgramTest, ARefusedStartIsReportedAndTheCallReturns)
{
    FakeProgram player("paplay");
    ModalAnswerer answerer;
    support::RefuseSpawn = true;
    PLAYMYWAV();
    support::RefuseSpawn = false;
    ASSERT_EQ(answerer.Seen().size(), 1u);
    // A refused start shows this text in the Krovatel box, and PLAYMYWAV still returns.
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
    // Keeps the original handler and wraps it to count the ticks that run while a modal window is
    // up.
    const TNotifyEvent tick = timer->OnTimer;
    int ticksWhileOpen = 0;
    timer->OnTimer = [&](TObject* Sender) {
        ticksWhileOpen += QApplication::activeModalWidget() ? 1 : 0;
        tick(Sender);
    };
    std::vector<bool> timerOn;
    answerer.OnSeen = [&](const support::ModalSeen&) {
        timerOn.push_back(timer->Enabled());
        // Holds each box open for ten intervals, 100 ms, while events run.
        support::RunEvents(10 * Interval);
    };
    ACTUALTIME = 0;
    SETTIMER = false;
    MS = 1000;
    // The spawn is refused only for this one tick, which ends the work period. The error box comes
    // first, then the two alerts, with the timer off during all three and on again after them.
    support::RefuseSpawn = true;
    support::Tick();
    support::RefuseSpawn = false;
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
    // first now has two calls: the middle gong went to second, and the last one back to first once
    // second was gone.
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
        // A missing executable is reported with its quoted path in an EProcess.
        EXPECT_EQ(e.Message(), "Executable not found: \"/tmp/krovatel-no-such-player\"");
    }
}

TEST_F(ProgramTest, FinishedPlayersAreCollectedWithOrWithoutProcessDescriptors)
{
    // Runs once with process descriptors and once with RefusePidfd set.
    for (const bool descriptors : {true, false}) {
        SCOPED_TRACE(descriptors ? "with process descriptors" : "without process descriptors");
        support::RefusePidfd = !descriptors;
        FakeProgram player("paplay");
        for (int i = 0; i < 40; ++i)
            PLAYMYWAV();
        // Forty gongs started quickly; each must be collected once it ends.
        EXPECT_EQ(player.Calls(40).size(), 40u);
        // The players end by themselves; the event loop collects each as it ends.
        EXPECT_TRUE(QTest::qWaitFor([] { return support::Children() == 0; }, 20000))
            << support::Children() << " children left, " << support::ZombieChildren() << " of them ended";
        support::RefusePidfd = false;
    }
}

// A file with this name in the player's folder ends a player started with HoldUntilReleased.
const char* const Release = "release";
// A shell loop that polls every 0.05 s until the release file appears in $dir. The test writes
// that file as player.Dir() + "/release".
const std::string HoldUntilReleased = std::string("while [ ! -e \"$dir/") + Release + "\" ]; do sleep 0.05; done";

TEST_F(ProgramTest, APlayerThatPlaysOnHoldsNothingUp)
{
    FakeProgram player("paplay", HoldUntilReleased);
    const std::string release = player.Dir() + "/" + Release;
    // Should the start wait for the player, this lets it go, late, so that the test ends.
    std::mutex mutex;
    std::condition_variable done;
    bool returned = false;
    // If PLAYMYWAV has not returned within 30 s, creates the release file so that the player ends.
    std::thread rescue([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(30), [&] { return returned; }))
            std::ofstream{release};
    });
    PLAYMYWAV();
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    done.notify_one();
    rescue.join();
    // The release file exists now only if the rescue thread had to create it, which means
    // PLAYMYWAV did not return within 30 s.
    EXPECT_FALSE(std::ifstream(release).good()) << "the gong waited for its player";
    ASSERT_EQ(player.Calls(1).size(), 1u);

    // While it plays, the loop goes on: timers fire and ticks run.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000));
    // The player is still running, a child that has not ended.
    EXPECT_EQ(support::Children(), 1);
    EXPECT_EQ(support::ZombieChildren(), 0);

    // Releases the player and waits up to 20 s for it to be collected.
    std::ofstream{release};
    EXPECT_TRUE(QTest::qWaitFor([] { return support::Children() == 0; }, 20000));
}

// What a started program finds: its open descriptors, then the signals it ignores.
std::string Probe(const FakeProgram& program)
{
    std::string probe;
    // Polls for up to 10 s. The script moves probe.part to probe only when it is complete, so a
    // successful read is never partial.
    const bool found = QTest::qWaitFor(
        [&] {
            std::ifstream in(program.Dir() + "/probe");
            std::stringstream content;
            content << in.rdbuf();
            probe = content.str();
            return in.good();
        },
        10000);
    if (!found)
        ADD_FAILURE() << "the started program left no probe";
    return probe;
}

TEST_F(ProgramTest, AStartedProgramGetsTheStandardStreamsOnly)
{
    const std::string probe = "{ ls -l /proc/self/fd; grep '^SigIgn:' /proc/self/status; } > \"$dir/probe.part\"\n"
                              "mv \"$dir/probe.part\" \"$dir/probe\"";
    struct Row {
        const char* program;
        std::function<void()> start;
    };
    for (const Row& row : {Row{"paplay", [] { PLAYMYWAV(); }},
                           Row{"xdg-open", [] { OpenURL("http://example.org"); }}}) {
        SCOPED_TRACE(row.program);
        FakeProgram program(row.program, probe);
        // Left open by whoever started us, without close-on-exec.
        const std::string leaked = program.Dir() + "/leaked";
        std::ofstream{leaked};
        // Opened without O_CLOEXEC, so it would pass to a started program unless the start closes
        // it.
        const int fd = open(leaked.c_str(), O_RDONLY);
        ASSERT_GE(fd, 3);
        row.start();
        const std::string found = Probe(program);
        close(fd);

        std::istringstream lines(found);
        std::string line;
        std::vector<int> fds;
        std::string ignored;
        while (std::getline(lines, line)) {
            std::smatch m;
            // SigIgn is a hexadecimal mask of ignored signals.
            if (std::regex_search(line, m, std::regex(R"(^SigIgn:\s*([0-9a-f]+))"))) {
                ignored = m[1];
                continue;
            }
            // Lines of ls -l that show a descriptor number and its target.
            if (!std::regex_search(line, m, std::regex(R"( (\d+) -> (.*)$)")))
                continue;
            const int number = std::stoi(m[1]);
            fds.push_back(number);
            // Besides the standard streams, only ls's own look at the folder it lists.
            if (number > 2) {
                EXPECT_TRUE(std::regex_match(std::string(m[2]), std::regex(R"(/proc/\d+/fd)"))) << line;
            }
        }
        EXPECT_EQ(found.find(leaked), std::string::npos) << found;
        // Exactly three descriptors numbered 0 to 2.
        EXPECT_EQ(std::count_if(fds.begin(), fds.end(), [](int n) { return n <= 2; }), 3) << found;
        // We ignore SIGPIPE; the started program must not.
        ASSERT_FALSE(ignored.empty()) << found;
        // Signal n is bit n - 1 of the mask.
        EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << found;
    }
}

}  // namespace
