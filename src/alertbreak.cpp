/*
 * Defines the global pointer to this alert form, initially null.
 */
#include "alertbreak.h"

TForm_alertbreak* Form_alertbreak = nullptr;
