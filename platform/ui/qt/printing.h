// Printers of the Qt backend: a PDF file, or a printer of the system (CUPS)
// through Qt Print Support. Both count in the same device units, 300 to
// the inch, and print in one fixed-pitch font whose characters fill a cell
// of 25 x 50 units (12 characters to the inch, 6 lines), so that texts
// padded with blanks line up in columns and tab stops land where the
// program computed them.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/model.h"

namespace ui::qt {

inline constexpr int kPrinterDpi = 300;
inline constexpr int kPrinterCharWidth = 25;
inline constexpr int kPrinterLineHeight = 50;

// request.file set: a PDF written there, on a letter-size sheet. Else the
// system's printer named request.device, on its default paper; nullptr, with
// why in error, when there is none.
std::unique_ptr<Printer> MakePrinter(const PrinterRequest& request, std::string* error);

}  // namespace ui::qt
