// The payee balance rebuild.
#pragma once

// Recomputes every payee's amount paid for the working account from its
// register items: the amounts of the items that are not voided, by the
// payee they name exactly; a payee named by an item but not on file is
// made. Progress texts go straight onto the main window's client area.
// Engine errors are shown by ParadoxError and leave the payees as they were.
void RebuildPayees();
