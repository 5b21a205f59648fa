#pragma once
// The main window: the countdown of work periods and breaks, and the gong.
#include <cstdint>
#include <string>

#include "forms/comctrls.h"
#include "forms/extctrls.h"
#include "forms/forms.h"
#include "forms/sysutils.h"

class TForm1 : public forms::TForm {
public:
    const char* ClassName() const override { return "TForm1"; }

    forms::TButton* Button1 = nullptr;
    forms::TImage* Image1 = nullptr;
    forms::TLabel* Label1 = nullptr;
    forms::TLabel* Label2 = nullptr;
    forms::TLabel* Label3 = nullptr;
    forms::TLabel* Label4 = nullptr;
    forms::TLabel* Label5 = nullptr;
    forms::TLabel* Label6 = nullptr;
    forms::TLabel* Label7 = nullptr;
    forms::TLabel* Label8 = nullptr;
    forms::TLabel* Label9 = nullptr;
    forms::TLabel* Lappdesc = nullptr;
    forms::TLabel* Ltime = nullptr;
    forms::TLabel* Ltime1 = nullptr;
    forms::TLabel* Ltime2 = nullptr;
    forms::TPageControl* PageControl1 = nullptr;
    forms::TStatusBar* StatusBar1 = nullptr;
    forms::TTabSheet* TabProd = nullptr;
    forms::TTabSheet* TabBreak = nullptr;
    forms::TTabSheet* TabBreakL = nullptr;
    forms::TTabSheet* TabSheet1 = nullptr;
    forms::TTimer* TimerMain = nullptr;

    void Button1Click(forms::TObject* Sender);
    void FormCreate(forms::TObject* Sender);
    void FormDestroy(forms::TObject* Sender);
    void Label9Click(forms::TObject* Sender);
    void TimerMainTimer(forms::TObject* Sender);

protected:
    void DeclareBindings(forms::TFormBindings& Bindings) override;

private:
    // The steps every tick runs for the current phase; true when the phase has ended.
    bool CountDown(int64_t FullLength, const char* StatusText, forms::TTabSheet* Tab, forms::TLabel* TimeLabel);
    void EndWorkPeriod();
    void EndBreak(uint16_t& Counter, forms::TLabel* CounterLabel, const char* Prefix);
};

extern TForm1* Form1;

// The countdown state.
extern int64_t MS;               // remaining time of the current phase, in milliseconds
extern forms::TTimeStamp TS;     // MS as a time stamp
extern forms::TDateTime DT;      // TS as a date-time
extern uint16_t ACTUALTIME;      // 0 work period, 1 short break, 2 long break
extern uint16_t COUNTPARZVORP;   // work periods ended since the last long break
extern uint16_t COUNTVORP;       // completed work periods
extern uint16_t COUNTBREAK;      // completed short breaks
extern uint16_t COUNTBREAKEST;   // completed long breaks
extern bool SETTIMER;            // the current phase loads its full length at the next tick

// The maker's web site, shown by the information tab's link.
extern const char* const MAKERSITE;

void PLAYMYWAV();
void PLAYSOUNDLNX(const std::string& FILENAME);
