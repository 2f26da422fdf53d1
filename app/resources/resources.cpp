// The program's resources as data: menus, accelerator tables, strings and
// the icon; the dialog templates are in dialogs.cpp.
#include "app/resources/resources.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ui/ui.h"
#include "app/resources/dialogs.h"

namespace {

using ui::MenuItemTemplate;

MenuItemTemplate item(const char* text, int id, unsigned flags = ui::MF_STRING) { return {text, id, flags, {}}; }
MenuItemTemplate separator() { return {"", 0, ui::MF_SEPARATOR, {}}; }
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items) {
  return {text, 0, ui::MF_POPUP, std::move(items)};
}

void registerMenus() {
  ui::RegisterMenuTemplate(
      {"MainMenu",
       {popup("&Maintenance",
              {popup("&Initialize Data",
                     {item("New &Account Master", 203), item("New &Payee Master", 210),
                      item("New Cate&gory Master", 215), item("New Category &Split Master", 395),
                      item("New &Check Master", 205)}),
               popup("&Update Control Data",
                     {item("Update &Accounts", 217), item("Update Cate&gories", 220), item("Update &Payees", 225)}),
               separator(), item("Categories Optional", 384), item("Automatically Add Payees", 385), separator(),
               item("C&hange Working Account", 227), separator(), item("Start New &Year", 200),
               item("Re&build Payee Balances", 229), separator(),
               popup("Archive", {item("Archive to Floppy", 450), item("Restore from Floppy", 451)}), separator(),
               item("E&xit", 299)}),
        popup("&Transactions", {item("&Deposits", 230), item("&Withdrawals", 235)}),
        popup("&Inquiries/Repts",
              {item("No Default", 245), separator(), item("by &Payee", 705), item("by &Number", 700),
               item("by &Date", 710), item("by C&R/DR", 715), item("by &Category", 720), item("by &Tax Item", 712),
               separator(), item("Pa&yee Inquiry", 730)}),
        popup("&Corrections", {item("&Data Corrections", 250), item("&Void/Unvoid Check", 255)}),
        popup("&Balancing", {item("&Clear Checks", 260), item("&Bal Bank Stmt", 265)}),
        item("F1=Help", 400, ui::MF_STRING | ui::MF_RIGHTJUSTIFY)}});

  ui::RegisterMenuTemplate({"SubHelpMenu", {item("Transaction &Help", 410, ui::MF_STRING | ui::MF_RIGHTJUSTIFY)}});

  ui::RegisterMenuTemplate(
      {"InquiryMenu",
       {popup("&File", {item("&Print to report", 920), separator(), item("&Exit", 3)}),
        popup("&Edit", {item("&Copy", 945)}),
        popup("&Select", {item("by &Payee", 705), item("by &Number", 700), item("by &Date", 710),
                          item("by C&R/DR", 715), item("by &Category", 720), item("by &Tax Item", 712), separator(),
                          item("Pa&yee Inquiry", 730)}),
        item("Transaction &Help", 410, ui::MF_STRING | ui::MF_RIGHTJUSTIFY)}});
}

void registerAccelerators() {
  ui::RegisterAccelerators("MainAcc", {{ui::VK_F1, 400}});
  ui::RegisterAccelerators("InquiryAcc", {{ui::VK_PRIOR, 415},
                                          {ui::VK_NEXT, 420},
                                          {ui::VK_HOME, 425},
                                          {ui::VK_END, 430},
                                          {ui::VK_UP, 435},
                                          {ui::VK_DOWN, 440}});
}

// A cheque in blue with a green tick across it, 32 x 32.
void registerIcon() {
  constexpr int kSize = 32;
  std::vector<std::uint32_t> pixels(kSize * kSize, 0x00000000);
  auto set = [&](int x, int y, std::uint32_t argb) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) pixels[static_cast<size_t>(y * kSize + x)] = argb;
  };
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
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) set(x + dx, y + dy, 0xFF1E9E3Eu);
      }
    }
  };
  stroke(5, 15, 12, 22);
  stroke(12, 22, 28, 4);
  ui::RegisterIcon("VtyIcon", kSize, kSize, std::move(pixels));
}

}  // namespace

void RegisterResources() {
  registerMenus();
  registerAccelerators();
  registerIcon();
  RegisterDialogTemplates();
  ui::RegisterString(400, "7.01-UPD");
  ui::RegisterString(415, "05/01/92");
}
