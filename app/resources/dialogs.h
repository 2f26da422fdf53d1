// The dialog templates of every window, registered by RegisterResources().
#pragma once

void RegisterDialogTemplates();
