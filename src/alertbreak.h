/*
 * An alert window that adds to TAlertForm only its own class name.
 */
#pragma once
#include "alertform.h"

class TForm_alertbreak : public TAlertForm {
public:
    const char* ClassName() const override { return "TForm_alertbreak"; }
};

extern TForm_alertbreak* Form_alertbreak;
