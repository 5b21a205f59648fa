#pragma once
// What the four alert windows share: a picture above one button that closes the window.
#include "forms/extctrls.h"
#include "forms/forms.h"

class TAlertForm : public forms::TForm {
public:
    forms::TButton* Button1 = nullptr;
    forms::TImage* Image1 = nullptr;

    void Button1Click(forms::TObject* Sender);

protected:
    void DeclareBindings(forms::TFormBindings& Bindings) override;
};
