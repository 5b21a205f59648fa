/*
 * Sets the title and RequireDerivedFormResource, then initializes the application. It creates
 * Form1 first and then the four alert forms in order. Krovatel runs the event loop after this.
 */
#include "Krovatel.h"

#include "alertbreak.h"
#include "alertbreaklungo.h"
#include "alertstopbreak.h"
#include "alertvorp.h"
#include "forms/forms.h"
#include "unit1.h"

using namespace forms;

void KrovatelStart()
{
    Application->SetTitle("Krovatel");
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form_alertvorp);
    Application->CreateForm(Form_alertbreak);
    Application->CreateForm(Form_alertstopbreak);
    Application->CreateForm(Form_alertbreaklungo);
}

void Krovatel()
{
    KrovatelStart();
    Application->Run();
}
