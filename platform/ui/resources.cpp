// Resources the program registers at start-up (dialog templates, menus,
// accelerator tables, strings, icons) and the calls that load them by name.
// Names compare without regard to case, as resource names always have.
#include "platform/ui/state.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ui {

using namespace detail;

void RegisterDialogTemplate(DialogTemplate dialog) {
  std::string key = lower(dialog.name);
  model().dialogTemplates[std::move(key)] = std::move(dialog);
}

void RegisterMenuTemplate(MenuTemplate menu) {
  std::string key = lower(menu.name);
  model().menuTemplates[std::move(key)] = std::move(menu);
}

void RegisterAccelerators(const std::string& name, std::vector<Accelerator> keys) {
  model().acceleratorTemplates[lower(name)] = std::move(keys);
}

void RegisterString(int id, std::string text) { model().strings[id] = std::move(text); }

void RegisterIcon(const std::string& name, int width, int height, std::vector<std::uint32_t> pixels) {
  // An icon whose pixels do not fill it would send a backend reading past the end.
  if (width < 0 || height < 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  model().icons[lower(name)] = Icon{name, width, height, std::move(pixels)};
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  const auto it = model().dialogTemplates.find(lower(name));
  return it == model().dialogTemplates.end() ? nullptr : &it->second;
}

const Icon* FindIcon(std::string_view name) {
  const auto it = model().icons.find(lower(name));
  return it == model().icons.end() ? nullptr : &it->second;
}

int LoadString(HINSTANCE, int id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  const auto it = model().strings.find(id);
  if (it == model().strings.end()) return 0;
  const std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

HACCEL LoadAccelerators(HINSTANCE, const std::string& name) {
  const auto it = model().acceleratorTemplates.find(lower(name));
  if (it == model().acceleratorTemplates.end()) return 0;
  const HACCEL table = newHandle();
  model().acceleratorTables[table] = it->second;
  return table;
}

bool FreeResource(HACCEL table) { return model().acceleratorTables.erase(table) > 0; }

}  // namespace ui
