/*
 * Binds Button1, Image1 and the click handler by name, so pressing the button closes the window.
 */
#include "alertform.h"

void TAlertForm::Button1Click(forms::TObject* /*Sender*/)
{
    Close();
}

void TAlertForm::DeclareBindings(forms::TFormBindings& Bindings)
{
    Bindings.Component("Button1", Button1);
    Bindings.Component("Image1", Image1);
    Bindings.Handler("Button1Click", this, &TAlertForm::Button1Click);
}
