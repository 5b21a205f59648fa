/*
 * An alert window that adds to TAlertForm only its own class name.
 */
#pragma once
#include "alertform.h"

class TForm_alertbreaklungo : public TAlertForm {
public:
    const char* ClassName() const override { return "TForm_alertbreaklungo"; }
};

extern TForm_alertbreaklungo* Form_alertbreaklungo;
