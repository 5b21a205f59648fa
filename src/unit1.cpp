/*
 * Runs the main window's countdown of work periods and breaks. Each timer tick lowers the shared
 * MS by one second and lets the phase chosen by ACTUALTIME refresh its tab, status text and time
 * label through CountDown. When that label reads 00:00:00, EndWorkPeriod or EndBreak pauses the
 * timer and shows the alerts. It then counts the phase and sets ACTUALTIME and SETTIMER, so the
 * next phase loads its full length. Each fourth work period leads to the long break instead of the
 * short one, and the gong is played by a player program searched for on PATH.
 */
#include "unit1.h"

#include "alertbreak.h"
#include "alertbreaklungo.h"
#include "alertstopbreak.h"
#include "alertvorp.h"
#include "forms/dialogs.h"
#include "forms/exceptions.h"
#include "forms/lclintf.h"
#include "forms/paths.h"
#include "forms/process.h"

using namespace forms;

TForm1* Form1 = nullptr;

int64_t MS = 0;
TTimeStamp TS;
TDateTime DT = 0;
uint16_t ACTUALTIME = 0;
uint16_t COUNTPARZVORP = 0;
uint16_t COUNTVORP = 0;
uint16_t COUNTBREAK = 0;
uint16_t COUNTBREAKEST = 0;
bool SETTIMER = false;

const char* const MAKERSITE = "zelvo.example";

namespace {

// The phase lengths in milliseconds: 1500000 is 25 minutes, 300000 is 5 and 600000 is 10, written
// as 00:25:00, 00:05:00 and 00:10:00.
constexpr int64_t WORKLENGTH = 1500000;
constexpr int64_t BREAKLENGTH = 300000;
constexpr int64_t LONGBREAKLENGTH = 600000;
constexpr int64_t TICK = 1000;
constexpr uint16_t WORKPERIODSPERCYCLE = 4;

// TS and DT follow every change of MS.
void SetRemaining(int64_t Value)
{
    MS = Value;
    TS = MSecsToTimeStamp(MS);
    DT = TimeStampToDateTime(TS);
}

}  // namespace

// Pairs each component name with the member pointer it fills, and each handler name with the
// method it calls.
void TForm1::DeclareBindings(TFormBindings& Bindings)
{
    Bindings.Component("Button1", Button1);
    Bindings.Component("Image1", Image1);
    Bindings.Component("Label1", Label1);
    Bindings.Component("Label2", Label2);
    Bindings.Component("Label3", Label3);
    Bindings.Component("Label4", Label4);
    Bindings.Component("Label5", Label5);
    Bindings.Component("Label6", Label6);
    Bindings.Component("Label7", Label7);
    Bindings.Component("Label8", Label8);
    Bindings.Component("Label9", Label9);
    Bindings.Component("Lappdesc", Lappdesc);
    Bindings.Component("Ltime", Ltime);
    Bindings.Component("Ltime1", Ltime1);
    Bindings.Component("Ltime2", Ltime2);
    Bindings.Component("PageControl1", PageControl1);
    Bindings.Component("StatusBar1", StatusBar1);
    Bindings.Component("TabProd", TabProd);
    Bindings.Component("TabBreak", TabBreak);
    Bindings.Component("TabBreakL", TabBreakL);
    Bindings.Component("TabSheet1", TabSheet1);
    Bindings.Component("TimerMain", TimerMain);
    Bindings.Handler("Button1Click", this, &TForm1::Button1Click);
    Bindings.Handler("FormCreate", this, &TForm1::FormCreate);
    Bindings.Handler("FormDestroy", this, &TForm1::FormDestroy);
    Bindings.Handler("Label9Click", this, &TForm1::Label9Click);
    Bindings.Handler("TimerMainTimer", this, &TForm1::TimerMainTimer);
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    // Each label first shows its phase's full length. The work length is loaded last, so MS starts
    // at 1500000.
    SetRemaining(BREAKLENGTH);
    Ltime1->SetCaption(TimeToStr(DT));
    SetRemaining(LONGBREAKLENGTH);
    Ltime2->SetCaption(TimeToStr(DT));
    SetRemaining(WORKLENGTH);
    Ltime->SetCaption(TimeToStr(DT));
    // The first tick loads WORKLENGTH again after subtracting, so it shows 00:25:00 rather than
    // 00:24:59.
    SETTIMER = true;
    ACTUALTIME = 0;
    COUNTVORP = 0;
    COUNTBREAK = 0;
    COUNTBREAKEST = 0;
    Label1->SetCaption("Pomodori: 0");
    Label2->SetCaption("Breaks: 0");
    Label3->SetCaption("Breaks estesi: 0");
}

void TForm1::FormDestroy(TObject* /*Sender*/) {}

void TForm1::Button1Click(TObject* /*Sender*/)
{
    Beep();
    // The first status panel tells whether the timer runs. The second holds the phase text set by
    // CountDown.
    if (TimerMain->Enabled()) {
        TimerMain->SetEnabled(false);
        StatusBar1->Panels()[0]->SetText("Timer non attivo");
    } else {
        TimerMain->SetEnabled(true);
        StatusBar1->Panels()[0]->SetText("Timer attivo");
    }
}

void TForm1::Label9Click(TObject* /*Sender*/)
{
    OpenURL(std::string("http://") + MAKERSITE);
}

bool TForm1::CountDown(int64_t FullLength, const char* StatusText, TTabSheet* Tab, TLabel* TimeLabel)
{
    // On a phase's first tick this replaces the second just subtracted with the full length, and
    // it happens only once per phase.
    if (SETTIMER) {
        SetRemaining(FullLength);
        SETTIMER = false;
    }
    StatusBar1->Panels()[1]->SetText(StatusText);
    Tab->Show();
    TimeLabel->SetCaption(TimeToStr(DT));
    // The label's text decides, not MS.
    return TimeLabel->Caption() == "00:00:00";
}

void TForm1::TimerMainTimer(TObject* /*Sender*/)
{
    SetRemaining(MS - TICK);
    // The blocks run one after the other: a break is loaded in the tick that ends the
    // work period, a work period only in the tick after the break's end.
    if (ACTUALTIME == 0 && CountDown(WORKLENGTH, "Fase: Tempo produttivo", TabProd, Ltime))
        EndWorkPeriod();
    if (ACTUALTIME == 1 && CountDown(BREAKLENGTH, "Fase: Break", TabBreak, Ltime1))
        EndBreak(COUNTBREAK, Label2, "Breaks: ");
    // After a fourth work period ACTUALTIME is already 2 here. This block therefore loads
    // LONGBREAKLENGTH in that same tick, and the short break is skipped.
    if (ACTUALTIME == 2 && CountDown(LONGBREAKLENGTH, "Fase: Break esteso", TabBreakL, Ltime2))
        EndBreak(COUNTBREAKEST, Label3, "Breaks estesi: ");
}

void TForm1::EndWorkPeriod()
{
    // COUNTPARZVORP counts toward the long break and is reset there, while COUNTVORP keeps growing
    // for Label1.
    ++COUNTPARZVORP;
    ++COUNTVORP;
    // No tick may come while the gong's box or an alert runs its own event loop.
    TimerMain->SetEnabled(false);
    // For the fourth period COUNTPARZVORP is 4, so the gong and the short-break alert are left out
    // and the long-break branch runs instead.
    if (COUNTPARZVORP < WORKPERIODSPERCYCLE) {
        PLAYMYWAV();
        Form_alertvorp->ShowModal();
        Form_alertbreak->ShowModal();
    }
    TimerMain->SetEnabled(true);
    ACTUALTIME = 1;
    SETTIMER = true;
    TabBreak->Show();
    Label1->SetCaption("Pomodori: " + IntToStr(COUNTVORP));
    // TabBreak is shown just above, but the long break's CountDown shows TabBreakL within the same
    // tick.
    if (COUNTPARZVORP == WORKPERIODSPERCYCLE) {
        ACTUALTIME = 2;
        COUNTPARZVORP = 0;
        TimerMain->SetEnabled(false);
        Form_alertvorp->ShowModal();
        Form_alertbreaklungo->ShowModal();
        TimerMain->SetEnabled(true);
    }
}

// Counter is taken by reference, so these steps count short breaks in COUNTBREAK and long ones in
// COUNTBREAKEST, each with its own label. For example, prefix "Breaks: " with a count of 3 shows
// "Breaks: 3".
void TForm1::EndBreak(uint16_t& Counter, TLabel* CounterLabel, const char* Prefix)
{
    TimerMain->SetEnabled(false);
    Form_alertstopbreak->ShowModal();
    TimerMain->SetEnabled(true);
    ACTUALTIME = 0;
    SETTIMER = true;
    TabProd->Show();
    ++Counter;
    CounterLabel->SetCaption(Prefix + IntToStr(Counter));
}

void PLAYMYWAV()
{
    // ExtractFilePath keeps the trailing slash, so an executable in /opt/timer gives
    // /opt/timer/./Gong.wav.
    const std::string APPDIR = ExtractFilePath(Application->ExeName());
    PLAYSOUNDLNX(APPDIR + "./Gong.wav");
}

void PLAYSOUNDLNX(const std::string& FILENAME)
{
    const char* const PLAYERCMD = "paplay";
    TProcess APROCESS;  // freed on every way out
    const std::string player = FindDefaultExecutablePath(PLAYERCMD);
    // No player on PATH means no sound and no message.
    if (player.empty())
        return;
    APROCESS.SetExecutable(player);
    APROCESS.Parameters().push_back(FILENAME);
    // The exception is caught here, so it cannot leave EndWorkPeriod while the timer is still
    // disabled.
    try {
        APROCESS.Execute();
    } catch (const Exception& E) {
        ShowMessage(std::string(E.ClassName()) + " error raised, with message : " + E.Message());
    }
}
