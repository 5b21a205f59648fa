/*
 * An alert window that adds to TAlertForm only its own class name.
 */
#pragma once
#include "alertform.h"

class TForm_alertstopbreak : public TAlertForm {
public:
    const char* ClassName() const override { return "TForm_alertstopbreak"; }
};

extern TForm_alertstopbreak* Form_alertstopbreak;
