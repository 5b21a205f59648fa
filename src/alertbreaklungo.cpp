/*
 * Defines the global pointer to this alert form, initially null.
 */
#include "alertbreaklungo.h"

TForm_alertbreaklungo* Form_alertbreaklungo = nullptr;
