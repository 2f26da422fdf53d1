// The desktop program's window system: Qt 6. No Qt type appears here.
#pragma once

// Makes the Qt application, installs the Qt backend of the window-system
// layer, runs program (which registers the resources and runs the program's
// own loop), takes the backend down again and returns program's result.
int RunWithQt(int argc, char** argv, int (*program)());
