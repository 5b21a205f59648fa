#pragma once
// What the widget tests share: the program up to its event loop, answers to modal
// windows, standard output, fake programs on PATH.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/platform.h"

class QTimer;
class QWidget;

namespace support {

// Makes starting a program fail, as when the system refuses a new process.
extern std::atomic<bool> RefuseSpawn;
// Makes process descriptors unavailable, as on a kernel without them.
extern std::atomic<bool> RefusePidfd;

// The countdown state as it is when the program is loaded, before its start-up.
void LoadCountdownState();

// The program's start-up, up to the event loop, for each test.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<forms::PlatformScope> m_platform;
};

// One tick of the main timer, delivered as the timer delivers it.
void Tick();
// Ticks until a modal window has been seen or Limit ticks passed; the number of ticks run.
int TickUntilAlerts(size_t SeenBefore, class ModalAnswerer& Answerer, int Limit);

struct ModalSeen {
    std::string title;
    std::string text;          // a message box's text
    int visibleWindows = 0;    // top-level windows visible at the time, the modal one included
    int tick = 0;              // the tick counter at the time
};

// Answers every modal window that appears, in the way asked, and records it.
class ModalAnswerer {
public:
    enum class Answer { Button, ReturnKey, CloseFrame, Ok, Cancel };
    explicit ModalAnswerer(Answer answer = Answer::Button);
    ~ModalAnswerer();
    void SetAnswer(Answer answer) { m_answer = answer; }
    // Runs before each answer, with the modal window still open.
    std::function<void(const ModalSeen&)> OnSeen;
    const std::vector<ModalSeen>& Seen() const { return m_seen; }
    std::vector<std::string> Titles() const;

private:
    void Poll();
    class Forget;
    Answer m_answer;
    std::unique_ptr<Forget> m_forget;
    std::vector<ModalSeen> m_seen;
    QWidget* m_answered = nullptr;
    std::unique_ptr<QTimer> m_timer;
};

extern int TickCount;

// Standard output into a pipe, for as long as it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string Take();

private:
    int m_saved = -1;
    int m_read = -1;
    std::string m_data;
};

// A program that records each start with its arguments, first on PATH; then it runs
// the shell lines Then, if any (the folder is $dir, the call's record $f.call).
class FakeProgram {
public:
    explicit FakeProgram(const std::string& name, const std::string& Then = "");
    ~FakeProgram();
    const std::string& Dir() const { return m_dir; }
    // The calls so far, each its argument list; waits up to WaitMs for at least Expected.
    std::vector<std::vector<std::string>> Calls(size_t Expected = 0, int WaitMs = 5000) const;

private:
    std::string m_dir;
    std::string m_savedPath;
};

// Runs the event loop for a while, as the program's loop would.
void RunEvents(int Milliseconds);

// Presses a button as the user does, with the mouse.
void Press(forms::TControl* Button);

// Children of this process that ended and were never collected.
int ZombieChildren();
// Children of this process, running or ended.
int Children();

}  // namespace support
