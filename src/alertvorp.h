/*
 * An alert window that adds to TAlertForm only its own class name.
 */
#pragma once
#include "alertform.h"

class TForm_alertvorp : public TAlertForm {
public:
    const char* ClassName() const override { return "TForm_alertvorp"; }
};

extern TForm_alertvorp* Form_alertvorp;
