#pragma once
// Keyboard rules that hold in every window of the program.

namespace forms {

// From now on, a key held down presses a button once: the auto-repeated presses of the
// keys that press buttons (Return, Enter, Space) are dropped before any window sees them.
// Without this, Return held on a focused button clicks it about twenty times a second,
// and dismisses one alert after another unseen.
void IgnoreRepeatedButtonKeys();
void AllowRepeatedButtonKeys();

}  // namespace forms
