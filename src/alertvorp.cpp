/*
 * Defines the global pointer to this alert form, initially null.
 */
#include "alertvorp.h"

TForm_alertvorp* Form_alertvorp = nullptr;
