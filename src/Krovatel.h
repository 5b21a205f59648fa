#pragma once
// The program's start-up, up to the event loop.
void KrovatelStart();
// The whole program: start-up, then the event loop until the main window closes.
void Krovatel();
