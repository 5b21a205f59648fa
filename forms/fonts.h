#pragma once
// The one face and size that every control takes where its description names none.

namespace forms {

// Height of the default font's characters, in pixels: the desktop's DPI must not
// change the layout, whose positions are pixels too.
constexpr int DefaultFontPixels = 13;

// Registers the built-in face and makes it the toolkit's default: labels, tabs,
// buttons and the status bar measure the same on every desktop, whatever it has
// installed. Call once, after the toolkit is up.
void UseDefaultFont();

}  // namespace forms
