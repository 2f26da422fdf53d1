// The program's entry point and main window.
#pragma once

#include "platform/ui/ui.h"

// Starts the program, runs its message loop and shuts it down; returns the
// exit code (0 on every failed start).
int WINMAIN(ui::HINSTANCE instance, ui::HINSTANCE previous, const char* commandLine, int showCommand);
