/*
 * Defines the global pointer to this alert form, initially null.
 */
#include "alertstopbreak.h"

TForm_alertstopbreak* Form_alertstopbreak = nullptr;
