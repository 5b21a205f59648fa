#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "alertbreak.h"
#include "alertvorp.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ProgramTest;

namespace {

struct HeldKey {
    Qt::Key key;
    const char* text;
};

const HeldKey ButtonKeys[] = {{Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"}, {Qt::Key_Space, " "}};

// A key held down, as X reports it: one press, then for as long as it is held a release
// and a press sharing one time stamp, then the real release. The toolkit flags such a pair
// as a repeat only when both reach it together, so both forms are tried.
class HeldKeyboard {
public:
    HeldKeyboard(const HeldKey& key, bool flagged) : m_key(key), m_flagged(flagged) {}
    void Down(QWidget* to) { Send(to, QEvent::KeyPress, false, m_time += 100); }
    void Repeats(QWidget* to, int count)
    {
        for (int i = 0; i < count; ++i) {
            m_time += 40;
            Send(to, QEvent::KeyRelease, m_flagged, m_time);
            Send(to, QEvent::KeyPress, m_flagged, m_time);
        }
    }
    void Up(QWidget* to) { Send(to, QEvent::KeyRelease, false, m_time += 40); }

private:
    void Send(QWidget* to, QEvent::Type type, bool repeat, quint64 time)
    {
        QKeyEvent event(type, m_key.key, Qt::NoModifier, QString::fromLatin1(m_key.text), repeat);
        event.setTimestamp(time);
        QApplication::sendEvent(to->focusWidget() ? to->focusWidget() : to, &event);
    }
    HeldKey m_key;
    bool m_flagged;
    quint64 m_time = 1000;
};

TEST_F(ProgramTest, AKeyHeldOnStartStopPressesItOnce)
{
    Form1->Show();
    for (bool flagged : {true, false}) {
        for (const HeldKey& k : ButtonKeys) {
            Form1->Button1->Widget()->setFocus();
            const bool wasOn = Form1->TimerMain->Enabled();
            support::StdoutCapture out;
            HeldKeyboard keyboard(k, flagged);
            keyboard.Down(Form1->Widget());
            keyboard.Repeats(Form1->Widget(), 30);
            keyboard.Up(Form1->Widget());
            EXPECT_EQ(out.Take(), "\a") << "key " << k.key << (flagged ? ", flagged" : ", unflagged");
            EXPECT_NE(Form1->TimerMain->Enabled(), wasOn) << "key " << k.key;
        }
    }
}

// Return held down as the first alert of a work period's end comes up: it dismisses that
// alert, and the one after it waits for a new keystroke.
TEST_F(ProgramTest, AKeyHeldOnAnAlertDismissesThatAlertOnly)
{
    support::FakeProgram player("paplay");
    Form1->Show();
    Form1->TimerMain->SetEnabled(true);
    for (bool flagged : {true, false}) {
        SCOPED_TRACE(flagged ? "repeats flagged" : "repeats unflagged");
        MS = 1000;  // the work period ends at the next tick
        SETTIMER = false;
        ACTUALTIME = 0;
        HeldKeyboard keyboard(ButtonKeys[0], flagged);
        std::vector<std::string> shown;
        bool secondStayed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->focusWidget())
                return;
            const std::string title = modal->windowTitle().toStdString();
            if (!shown.empty() && shown.back() == title)
                return;
            shown.push_back(title);
            if (modal == Form_alertvorp->Widget()) {
                keyboard.Down(modal);
            } else if (modal == Form_alertbreak->Widget()) {
                // Still held: the repeats go on into the next alert.
                keyboard.Repeats(modal, 30);
                keyboard.Up(modal);
                secondStayed = Form_alertbreak->ModalResult() == mrNone;
                QTest::keyClick(modal->focusWidget(), Qt::Key_Return);  // a new keystroke
            }
        });
        poll.start(1);
        support::Tick();
        EXPECT_EQ(shown, (std::vector<std::string>{"Pomodoro", "Break"}));
        EXPECT_TRUE(secondStayed);
        EXPECT_FALSE(Form_alertbreak->Visible());
        EXPECT_EQ(ACTUALTIME, 1);
    }
}

}  // namespace
