// Every command and control id of the program by name: the templates, the
// menus and the window procedures all take them from here.
#pragma once

inline constexpr int kMessageLine = 999;  // the message line of every transaction window
