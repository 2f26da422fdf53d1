// Menus: bars and popups built from templates (each popup a menu of its own
// handle), the system menu each window owns, and the calls that find an
// item by its command id anywhere below a menu. AppendMenu can hang one
// popup under several menus, or under itself, so every walk keeps a list of
// the menus it has seen.
#include "platform/ui/state.h"

#include <algorithm>
#include <set>

namespace ui {
namespace detail {
namespace {

Menu* menuOf(HMENU menu) {
  const auto it = model().menus.find(menu);
  return it == model().menus.end() ? nullptr : &it->second;
}

constexpr unsigned kGreyed = MF_GRAYED | MF_DISABLED;

bool isCommand(const MenuItem& item) { return (item.flags & (MF_POPUP | MF_SEPARATOR)) == 0; }

// Looks through a menu's own commands before any popup, so a direct item wins; popups are then
// searched depth-first in order. seen stops cycles and skips a popup already visited. With
// reachableOnly, greyed popups are not entered.
MenuItem* findItem(HMENU menu, int id, bool reachableOnly, std::set<HMENU>& seen) {
  Menu* m = menuOf(menu);
  if (m == nullptr || !seen.insert(menu).second) return nullptr;
  for (MenuItem& item : m->items) {
    if (isCommand(item) && item.id == id) return &item;
  }
  for (MenuItem& item : m->items) {
    if ((item.flags & MF_POPUP) == 0) continue;
    if (reachableOnly && (item.flags & kGreyed) != 0) continue;
    if (MenuItem* found = findItem(item.popup, id, reachableOnly, seen)) return found;
  }
  return nullptr;
}

// The target is compared before any lookup, so a handle that is no longer in the model still
// matches; 0 stands for no menu.
bool reaches(HMENU from, HMENU target, std::set<HMENU>& seen) {
  if (from == 0) return false;
  if (from == target) return true;
  const Menu* m = menuOf(from);
  if (m == nullptr || !seen.insert(from).second) return false;
  for (const MenuItem& item : m->items) {
    if ((item.flags & MF_POPUP) != 0 && reaches(item.popup, target, seen)) return true;
  }
  return false;
}

// A template with children becomes a popup even without MF_POPUP, and its id is cleared. The
// parent takes its handle before its popups are built, but it enters the model only after them.
HMENU buildMenu(const std::vector<MenuItemTemplate>& items) {
  Menu menu;
  menu.handle = newHandle();
  for (const MenuItemTemplate& t : items) {
    MenuItem item{t.text, t.id, t.flags, 0};
    if ((t.flags & MF_POPUP) != 0 || !t.items.empty()) {
      item.flags |= MF_POPUP;
      item.id = 0;
      item.popup = buildMenu(t.items);
    }
    if ((t.flags & MF_SEPARATOR) != 0) item.text.clear();
    menu.items.push_back(std::move(item));
  }
  const HMENU handle = menu.handle;
  model().menus.emplace(handle, std::move(menu));
  return handle;
}

}  // namespace

MenuItem* findMenuItem(HMENU menu, int id) {
  std::set<HMENU> seen;
  return findItem(menu, id, false, seen);
}

// A command is available only if the item itself is not greyed and no popup on the path to it is
// greyed.
bool menuCommandAvailable(HMENU menu, int id) {
  std::set<HMENU> seen;
  const MenuItem* item = findItem(menu, id, true, seen);
  return item != nullptr && (item->flags & kGreyed) == 0;
}

// Erased handles are skipped when met again, so shared or cyclic popups end the walk. Every popup
// below is erased, even one that also hangs under another menu.
void destroyMenuTree(HMENU menu) {
  std::vector<HMENU> pending{menu};
  while (!pending.empty()) {
    const HMENU h = pending.back();
    pending.pop_back();
    const auto it = model().menus.find(h);
    if (it == model().menus.end()) continue;
    for (const MenuItem& item : it->second.items) {
      if ((item.flags & MF_POPUP) != 0) pending.push_back(item.popup);
    }
    model().menus.erase(it);
  }
}

// Each window gets fresh seen sets for each walk, because a set shared with the bar's walk would
// hide menus from the system menu's walk. Windows are collected first and notified afterwards.
void notifyMenuChanged(HMENU menu) {
  std::vector<HWND> showing;
  for (const auto& [h, rec] : model().windows) {
    std::set<HMENU> seenBar;
    std::set<HMENU> seenSystem;
    if (reaches(rec.data.menu, menu, seenBar) || reaches(rec.data.systemMenu, menu, seenSystem)) showing.push_back(h);
  }
  for (HWND h : showing) notifyChanged(h);
}

}  // namespace detail

using namespace detail;

HMENU LoadMenu(HINSTANCE, const std::string& name) {
  // The name is lowered before lookup; an unknown name gives 0.
  const auto it = model().menuTemplates.find(lower(name));
  if (it == model().menuTemplates.end()) return 0;
  const std::vector<MenuItemTemplate> items = it->second.items;
  return buildMenu(items);
}

HMENU GetMenu(HWND window) {
  const WindowRecord* rec = windowRecord(window);
  return rec == nullptr ? 0 : rec->data.menu;
}

bool SetMenu(HWND window, HMENU menu) {
  WindowRecord* rec = windowRecord(window);
  // 0 removes the bar; a nonzero handle unknown to the model is refused and leaves the window
  // unchanged.
  if (rec == nullptr || (menu != 0 && menuOf(menu) == nullptr)) return false;
  rec->data.menu = menu;
  // With or without a bar, the client area changes and the window hears of it.
  applyFrame(window, rec->data.rect, SIZE_RESTORED);
  return true;
}

bool DestroyMenu(HMENU menu) {
  if (menuOf(menu) == nullptr) return false;
  // Windows showing it keep the handle (and their size); it is simply not found any more.
  std::vector<HWND> showing;
  for (const auto& [h, rec] : model().windows) {
    std::set<HMENU> seenBar;
    std::set<HMENU> seenSystem;
    if (reaches(rec.data.menu, menu, seenBar) || reaches(rec.data.systemMenu, menu, seenSystem)) showing.push_back(h);
  }
  destroyMenuTree(menu);
  for (HWND h : showing) notifyChanged(h);
  return true;
}

bool DrawMenuBar(HWND window) {
  if (windowRecord(window) == nullptr) return false;
  notifyChanged(window);
  return true;
}

HMENU GetSystemMenu(HWND window, bool revert) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return 0;
  // Reverting destroys the window's system menu and returns 0; the next call without revert makes
  // a new, empty one.
  if (revert) {
    if (rec->data.systemMenu != 0) {
      destroyMenuTree(rec->data.systemMenu);
      rec->data.systemMenu = 0;
      notifyChanged(window);
    }
    return 0;
  }
  // A stale handle, such as one freed by DestroyMenu, is replaced the same way as no handle.
  if (menuOf(rec->data.systemMenu) == nullptr) {
    const HMENU menu = newHandle();
    model().menus.emplace(menu, Menu{menu, {}});
    rec->data.systemMenu = menu;
  }
  return rec->data.systemMenu;
}

bool AppendMenu(HMENU menu, unsigned flags, int id, std::string_view text) {
  Menu* m = menuOf(menu);
  if (m == nullptr) return false;
  MenuItem item{std::string(text), id, flags, 0};
  if ((flags & MF_POPUP) != 0) {
    // For a popup the id is the popup's handle.
    const HMENU popup = static_cast<HMENU>(id);
    // Only a popup hung directly under itself is refused; longer cycles are allowed, and the
    // walks' seen sets deal with them.
    if (popup == menu || menuOf(popup) == nullptr) return false;
    item.popup = popup;
    item.id = 0;
    m = menuOf(menu);
  } else if ((flags & MF_SEPARATOR) != 0) {
    item.text.clear();
    item.id = 0;
  }
  m->items.push_back(std::move(item));
  notifyMenuChanged(menu);
  return true;
}

int CheckMenuItem(HMENU menu, int id, unsigned check) {
  MenuItem* item = findMenuItem(menu, id);
  if (item == nullptr) return -1;
  // Returns the previous MF_CHECKED bit, or -1 if no item with the id lies below menu; other bits
  // of check are ignored. For example, an item that was checked, given MF_UNCHECKED, returns
  // MF_CHECKED and redraws the windows.
  const unsigned previous = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  if (previous != (check & MF_CHECKED)) notifyMenuChanged(menu);
  return static_cast<int>(previous);
}

int EnableMenuItem(HMENU menu, int id, unsigned enable) {
  // The search also enters greyed popups, so items beneath a disabled popup can still be changed.
  MenuItem* item = findMenuItem(menu, id);
  if (item == nullptr) return -1;
  const unsigned previous = item->flags & kGreyed;
  item->flags = (item->flags & ~kGreyed) | (enable & kGreyed);
  if (previous != (enable & kGreyed)) notifyMenuChanged(menu);
  return static_cast<int>(previous);
}

}  // namespace ui
