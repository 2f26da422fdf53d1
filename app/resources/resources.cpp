// The program's resources as data: menus, accelerator tables, strings and
// the icon; the dialog templates are in dialogs.cpp.
#include "app/resources/resources.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/resources/dialogs.h"
#include "app/resources/ids.h"
#include "platform/ui/ui.h"

namespace {

using ui::MenuItemTemplate;

// Builds a plain command item; the empty child list is what keeps it from being a popup, and the
// flags may add options such as right justification.
MenuItemTemplate item(const char* text, int id, unsigned flags = ui::MF_STRING) { return {text, id, flags, {}}; }
MenuItemTemplate separator() { return {"", 0, ui::MF_SEPARATOR, {}}; }
// A popup carries id 0, since choosing it opens its items rather than sending a command; the child
// list is moved in, not copied.
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items) {
  return {text, 0, ui::MF_POPUP, std::move(items)};
}

// Each template is registered under a name that later loads look up, as WINMAIN does with
// LoadMenu("MainMenu"), so a renamed template must be renamed there too.
void registerMenus() {
  // Right-justified string items, used for the help entries that sit at the far end of a menu bar.
  constexpr unsigned kRightEnd = ui::MF_STRING | ui::MF_RIGHTJUSTIFY;
  ui::RegisterMenuTemplate(
      {"MainMenu",
       {popup("&Maintenance",
              {popup("&Initialize Data",
                     {item("New &Account Master", IDM_NEW_ACCOUNT_MASTER),
                      item("New &Payee Master", IDM_NEW_PAYEE_MASTER),
                      item("New Cate&gory Master", IDM_NEW_CATEGORY_MASTER),
                      item("New Category &Split Master", IDM_NEW_SPLIT_MASTER),
                      item("New &Check Master", IDM_NEW_CHECK_MASTER)}),
               popup("&Update Control Data",
                     {item("Update &Accounts", IDM_UPDATE_ACCOUNTS),
                      item("Update Cate&gories", IDM_UPDATE_CATEGORIES),
                      item("Update &Payees", IDM_UPDATE_PAYEES)}),
               separator(),
               item("Categories Optional", IDM_CATEGORIES_OPTIONAL),
               item("Automatically Add Payees", IDM_AUTO_ADD_PAYEES),
               separator(),
               item("C&hange Working Account", IDM_CHANGE_ACCOUNT),
               separator(),
               item("Start New &Year", IDM_NEW_YEAR),
               item("Re&build Payee Balances", IDM_REBUILD_PAYEES),
               separator(),
               popup("Archive", {item("Archive to Floppy", IDM_ARCHIVE), item("Restore from Floppy", IDM_RESTORE)}),
               separator(),
               item("E&xit", IDM_EXIT)}),
        popup("&Transactions", {item("&Deposits", IDM_DEPOSITS), item("&Withdrawals", IDM_WITHDRAWALS)}),
        popup("&Inquiries/Repts",
              {item("No Default", IDM_INQUIRY_NO_DEFAULT), separator(), item("by &Payee", IDM_BY_PAYEE),
               item("by &Number", IDM_BY_NUMBER), item("by &Date", IDM_BY_DATE),
               item("by C&R/DR", IDM_BY_CREDIT_DEBIT), item("by &Category", IDM_BY_CATEGORY),
               item("by &Tax Item", IDM_BY_TAX_ITEM), separator(), item("Pa&yee Inquiry", IDM_PAYEE_INQUIRY)}),
        popup("&Corrections", {item("&Data Corrections", IDM_DATA_CORRECTIONS), item("&Void/Unvoid Check", IDM_VOID)}),
        popup("&Balancing", {item("&Clear Checks", IDM_CLEAR_CHECKS), item("&Bal Bank Stmt", IDM_BALANCE_STATEMENT)}),
        item("F1=Help", IDM_HELP_CONTENTS, kRightEnd)}});

  ui::RegisterMenuTemplate({"SubHelpMenu", {item("Transaction &Help", IDM_TRANSACTION_HELP, kRightEnd)}});

  // Its Exit sends IDM_INQUIRY_EXIT, number 3, the same value as IDC_EXIT, and Select repeats the
  // main menu's IDM_BY_ commands with their ids unchanged.
  ui::RegisterMenuTemplate(
      {"InquiryMenu",
       {popup("&File", {item("&Print to report", IDM_PRINT_REPORT), separator(), item("&Exit", IDM_INQUIRY_EXIT)}),
        popup("&Edit", {item("&Copy", IDM_COPY)}),
        popup("&Select", {item("by &Payee", IDM_BY_PAYEE), item("by &Number", IDM_BY_NUMBER),
                          item("by &Date", IDM_BY_DATE), item("by C&R/DR", IDM_BY_CREDIT_DEBIT),
                          item("by &Category", IDM_BY_CATEGORY), item("by &Tax Item", IDM_BY_TAX_ITEM), separator(),
                          item("Pa&yee Inquiry", IDM_PAYEE_INQUIRY)}),
        item("Transaction &Help", IDM_TRANSACTION_HELP, kRightEnd)}});
}

void registerAccelerators() {
  // F1 sends IDM_HELP_CONTENTS, the command of the main menu's "F1=Help" item; WINMAIN loads this
  // table and the message loop hands every message to TranslateAccelerator with it first.
  ui::RegisterAccelerators("MainAcc", {{ui::VK_F1, IDM_HELP_CONTENTS}});
  // The navigation keys map to the inquiry's paging and scrolling commands.
  ui::RegisterAccelerators("InquiryAcc", {{ui::VK_PRIOR, IDM_PAGE_UP},
                                          {ui::VK_NEXT, IDM_PAGE_DOWN},
                                          {ui::VK_HOME, IDM_TOP},
                                          {ui::VK_END, IDM_BOTTOM},
                                          {ui::VK_UP, IDM_LINE_UP},
                                          {ui::VK_DOWN, IDM_LINE_DOWN}});
}

// A cheque in blue with a green tick across it, 32 x 32.
void registerIcon() {
  constexpr int kSize = 32;
  // Every pixel starts fully transparent, so only the shapes drawn below show.
  std::vector<std::uint32_t> pixels(kSize * kSize, 0x00000000);
  // Writes are clipped to the 32 x 32 grid because the tick's thickness can reach one pixel past a
  // stroke's end; the index is row-major, y * 32 + x.
  auto set = [&](int x, int y, std::uint32_t argb) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels[static_cast<size_t>(y * kSize + x)] = argb;
  };
  // The cheque's body spans rows 7 to 25 and columns 1 to 30, with its border pixels in one colour
  // and its interior in another.
  for (int y = 7; y <= 25; ++y) {
    for (int x = 1; x <= 30; ++x) {
      const bool edge = y == 7 || y == 25 || x == 1 || x == 30;
      set(x, y, edge ? 0xFF1F3F7Fu : 0xFFDDEEFFu);
    }
  }
  for (int x = 5; x <= 20; ++x) set(x, 21, 0xFF5F7FAFu);  // signature line
  for (int x = 5; x <= 12; ++x) set(x, 11, 0xFF5F7FAFu);  // payee line
  // The tick: down to (12, 22), then up to (28, 4), three pixels thick.
  auto stroke = [&](double x0, double y0, double x1, double y1) {
    // 64 samples per segment are more than enough: the longest run here is 18 pixels (y from 22 to
    // 4), so neighbouring samples never leave a gap. For example, i = 32 on the second stroke
    // gives t = 0.5 and the point (20, 13).
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      // Painting the 3 x 3 block around each sample gives the three-pixel thickness.
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) set(x + dx, y + dy, 0xFF1E9E3Eu);
      }
    }
  };
  stroke(5, 15, 12, 22);
  // Starting where the first stroke ended, at (12, 22), joins the two strokes without a break.
  stroke(12, 22, 28, 4);
  // "VtyIcon" is the name MainInit gives as the window class's icon.
  ui::RegisterIcon("VtyIcon", kSize, kSize, std::move(pixels));
}

}  // namespace

void RegisterResources() {
  // Everything must be registered before WINMAIN creates the window, which is why program() calls
  // this first.
  registerMenus();
  registerAccelerators();
  registerIcon();
  RegisterDialogTemplates();
  // The about box reads both strings into a 20-byte buffer, so each text must stay under 20
  // characters.
  ui::RegisterString(IDS_VERSION, "7.01-UPD");
  ui::RegisterString(IDS_RELEASE_DATE, "05/01/92");
}
