/*
 * Checks the program's state once its start-up has run: the main window showing alone, its fixed
 * and centred size, where its controls sit, and how the countdown labels and hints look. It also
 * checks that form descriptions are looked up regardless of case, and how a whole run ends. The
 * fixture tests rely on ProgramTest to reset the countdown state and start the program before each
 * test. The last test instead runs the program through RunProgram, acting from inside its event
 * loop with a zero-delay timer.
 */
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include "Krovatel.h"
#include "alertbreak.h"
#include "alertbreaklungo.h"
#include "alertstopbreak.h"
#include "alertvorp.h"
#include "forms/forms.h"
#include "forms/resources.h"
#include "support.h"
#include "unit1.h"

using namespace forms;
using support::ProgramTest;

namespace {

int VisibleWindows()
{
    // Hidden top-level widgets, such as the alert forms, are not counted, so a result of 1 means
    // only the main window is showing.
    int visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        visible += w->isVisible() ? 1 : 0;
    return visible;
}

TEST_F(ProgramTest, FirstShowingIsTheMainWindowAlone)
{
    Form1->Show();  // what the event loop's start does
    EXPECT_EQ(VisibleWindows(), 1);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Form1->Width(), 412);
    EXPECT_EQ(Form1->Height(), 214);
    EXPECT_EQ(Form1->Caption(), "zelvo Krovatel");
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabProd);
    QWidget* focus = Form1->Widget()->focusWidget();
    ASSERT_NE(focus, nullptr);
    // Focus may sit on the tab widget itself or on one of its children, such as its tab bar, so
    // either case passes.
    EXPECT_TRUE(focus == Form1->PageControl1->Widget() || Form1->PageControl1->Widget()->isAncestorOf(focus));
    EXPECT_EQ(Form1->StatusBar1->Panels().Count(), 2);
    EXPECT_EQ(Form1->StatusBar1->Panels()[0]->Text(), "Timer non attivo");
    EXPECT_EQ(Form1->StatusBar1->Panels()[1]->Text(), "Nessuna fase in corso");
    // The four alert forms must already exist after start-up, yet stay hidden.
    for (TForm* alert : std::initializer_list<TForm*>{Form_alertvorp, Form_alertbreak, Form_alertstopbreak,
                                                      Form_alertbreaklungo}) {
        ASSERT_NE(alert, nullptr);
        EXPECT_FALSE(alert->Visible()) << alert->Caption();
    }
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Application->Title(), "Krovatel");
    // The countdown does not run at start; nothing has enabled the main timer yet.
    EXPECT_FALSE(Form1->TimerMain->Enabled());
}

TEST_F(ProgramTest, MainWindowIsCentredAndCannotBeResized)
{
    Form1->Show();
    QWidget* w = Form1->Widget();
    EXPECT_EQ(w->minimumSize(), QSize(412, 214));
    EXPECT_EQ(w->maximumSize(), QSize(412, 214));
    const QRect screen = w->screen()->geometry();
    // Centring takes half of the spare room: on the 1280 by 800 offscreen screen set up in main,
    // (1280 - 412) / 2 = 434 and (800 - 214) / 2 = 293.
    EXPECT_EQ(Form1->Left(), (screen.width() - 412) / 2);
    EXPECT_EQ(Form1->Top(), (screen.height() - 214) / 2);
    // The equal minimum and maximum sizes clamp any resize, so the request for 600 by 400 leaves
    // 412 by 214.
    w->resize(600, 400);
    EXPECT_EQ(w->size(), QSize(412, 214));
    EXPECT_FALSE(w->windowIcon().isNull());  // the application's icon
    // Only the main window gets the icon; an alert form's icon stays null.
    EXPECT_TRUE(Form_alertvorp->Widget()->windowIcon().isNull());
}

TEST_F(ProgramTest, LayoutOfTheMainWindow)
{
    Form1->Show();
    struct Place {
        TControl* control;
        int left, top;
    };
    const Place places[] = {
        {Form1->Button1, 160, 160}, {Form1->PageControl1, 0, 0}, {Form1->Label1, 18, 111},
        {Form1->Label2, 136, 111},  {Form1->Label3, 224, 111},   {Form1->Ltime, 20, 7},
        {Form1->Ltime1, 20, 7},     {Form1->Ltime2, 20, 7},      {Form1->Label4, 284, 15},
        {Form1->Label5, 292, 15},   {Form1->Label6, 268, 15},    {Form1->StatusBar1, 0, 195},
    };
    for (const Place& p : places) {
        // The control's name goes into the failure message, so a mismatch points at the control.
        EXPECT_EQ(p.control->Left(), p.left) << p.control->Name();
        EXPECT_EQ(p.control->Top(), p.top) << p.control->Name();
    }
    EXPECT_EQ(Form1->PageControl1->Width(), 412);
    EXPECT_EQ(Form1->PageControl1->Height(), 96);
    EXPECT_EQ(Form1->StatusBar1->Width(), 412);
    EXPECT_EQ(Form1->StatusBar1->Height(), 19);
    EXPECT_EQ(Form1->Button1->Width(), 75);
    EXPECT_EQ(Form1->Button1->Height(), 25);

    // The page control's widget is a QTabWidget, so its tab count and captions can be read from it
    // directly.
    auto* tabs = static_cast<QTabWidget*>(Form1->PageControl1->Widget());
    ASSERT_EQ(tabs->count(), 4);
    const char* captions[] = {"Tempo produttivo", "Break", "Break esteso", "Informazioni"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i).toStdString(), captions[i]);

    // Big bold coloured countdowns; white on colour hints.
    struct Colours {
        TLabel* label;
        QColor text;
    };
    // Each countdown label has its own colour, green, blue and red, in 43-pixel bold text with no
    // filled background.
    for (const Colours& c : {Colours{Form1->Ltime, QColor(0, 128, 0)}, Colours{Form1->Ltime1, QColor(0, 0, 255)},
                             Colours{Form1->Ltime2, QColor(255, 0, 0)}}) {
        const QWidget* w = c.label->Widget();
        EXPECT_EQ(w->font().pixelSize(), 43);
        EXPECT_TRUE(w->font().bold());
        EXPECT_EQ(w->palette().color(QPalette::WindowText), c.text);
        EXPECT_FALSE(w->autoFillBackground());
    }
    struct Hint {
        TLabel* label;
        const char* text;
        QColor background;
    };
    // Each hint reverses the scheme: bold, centred white text on a filled background of the
    // matching countdown's colour, split over two lines by the newline.
    for (const Hint& h : {Hint{Form1->Label4, "Concentrati sul \ntuo compito", QColor(0, 128, 0)},
                          Hint{Form1->Label5, "Fai un break\nrilassati", QColor(0, 0, 255)},
                          Hint{Form1->Label6, "Fai un break più lungo\nrilassati", QColor(255, 0, 0)}}) {
        const auto* w = static_cast<const QLabel*>(h.label->Widget());
        EXPECT_EQ(h.label->Caption(), h.text);
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(w->palette().color(QPalette::Window), h.background);
        EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        EXPECT_TRUE(w->alignment() & Qt::AlignHCenter);
        EXPECT_TRUE(w->font().bold());
    }
}

TEST_F(ProgramTest, DescriptionsAreFoundWithoutRegardToCase)
{
    // Lookups by class name ignore case, so "tform1" and "TFORM1" give the same description, while
    // a name with no form gives an empty one.
    EXPECT_FALSE(FindFormResource("tform1").empty());
    EXPECT_EQ(FindFormResource("tform1"), FindFormResource("TFORM1"));
    EXPECT_FALSE(FindFormResource("TForm_AlertBreakLungo").empty());
    EXPECT_TRUE(FindFormResource("TForm2").empty());
    EXPECT_FALSE(FindIconResource("mainicon").empty());
}

// This is a plain TEST rather than the fixture, because RunProgram makes its own platform and runs
// the event loop until the main window closes.
TEST(Program, ClosingTheMainWindowEndsItAndFreesTheWindowsLastFirst)
{
    static char name[] = "Krovatel";
    static char* argv[] = {name, nullptr};
    std::vector<std::string> freed;
    int destroyHandlerRuns = 0;
    // A zero-delay timer fires only once RunProgram's event loop runs, so the forms exist by the
    // time it hooks them.
    QTimer::singleShot(0, [&] {
        for (TForm* form : std::initializer_list<TForm*>{Form1, Form_alertvorp, Form_alertbreak,
                                                         Form_alertstopbreak, Form_alertbreaklungo}) {
            const std::string caption = form->Caption();
            // The caption is copied into the handler because the form is already being destroyed
            // when the signal fires.
            QObject::connect(form->Widget(), &QObject::destroyed, [&freed, caption] { freed.push_back(caption); });
        }
        TNotifyEvent original = Form1->OnDestroy;
        ASSERT_TRUE(original);
        // The wrapper counts runs of the program's own OnDestroy handler and still calls it, so
        // the test sees that closing with the timer running goes through it exactly once.
        Form1->OnDestroy = [&destroyHandlerRuns, original](TObject* Sender) {
            ++destroyHandlerRuns;
            original(Sender);
        };
        Form1->TimerMain->SetEnabled(true);  // closing while the countdown runs
        Form1->Widget()->close();            // as the frame's close button does
    });
    // No fixture SetUp ran for this test, so the countdown globals are reset here before the run.
    support::LoadCountdownState();
    EXPECT_EQ(forms::RunProgram(1, argv, Krovatel), 0);
    // The expected order is the exact reverse of the order in which the forms were hooked above,
    // ending with the main window.
    EXPECT_EQ(freed, (std::vector<std::string>{"Break lungo", "Stop break", "Break", "Pomodoro", "zelvo Krovatel"}));
    EXPECT_EQ(destroyHandlerRuns, 1);
}

}  // namespace
