// The program's dialog templates, menus, accelerator tables, strings and
// icon, registered with the window-system layer before the program starts.
#pragma once

void RegisterResources();
