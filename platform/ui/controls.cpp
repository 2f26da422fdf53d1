// Controls of a dialog, addressed by id: texts, ticks, limits and the lists
// of combo and list boxes. A combo box's text is its edit field, which a
// selection made by the program fills with the entry, as it does on screen.
#include "platform/ui/state.h"

#include <algorithm>
#include <cstring>

namespace ui {
namespace detail {
namespace {

bool hasList(const Control& c) { return c.kind == ControlKind::ComboBox || c.kind == ControlKind::ListBox; }

// Sorting is read from the style bits: CBS_SORT for combo boxes, LBS_SORT for list boxes. Any
// other kind never sorts.
bool isSorted(const Control& c) {
  if (c.kind == ControlKind::ComboBox) return (c.style & CBS_SORT) != 0;
  if (c.kind == ControlKind::ListBox) return (c.style & LBS_SORT) != 0;
  return false;
}

bool isTickable(const Control& c) { return c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton; }

// Returns null both when there is no such control and when the control has no list. So every list
// call fails the same way when given an edit control.
Control* listControl(HWND dialog, int id) {
  Control* c = controlOf(dialog, id);
  return (c != nullptr && hasList(*c)) ? c : nullptr;
}

bool validIndex(const Control& c, int index) { return index >= 0 && static_cast<std::size_t>(index) < c.items.size(); }

}  // namespace

void setControlText(HWND control, std::string_view text) {
  Control* c = controlOf(control);
  if (c == nullptr) return;
  c->text = std::string(text);
  // A static control asks its dialog for colours again each time its text changes.
  if (c->kind == ControlKind::Static) sendControlColor(control);
  notifyChanged(control);
}

// Asks the dialog procedure for a control's colours with WM_CTLCOLOR, passing a DC made only for
// this call. A nonzero answer marks the control coloured with whatever text and background colours
// the procedure set on that DC. A zero answer clears them to 0.
void sendControlColor(HWND control) {
  const Control* c = controlOf(control);
  if (c == nullptr) return;
  const HWND dialog = c->dialog;
  // A DC that only carries the colours the procedure sets; it draws nowhere.
  const HDC dc = newHandle();
  model().dcs.emplace(dc, DcRecord{});
  const LRESULT answer = send(dialog, WM_CTLCOLOR, static_cast<WPARAM>(dc), handleParam(control));
  DcRecord colours;
  // The DC record is read back and then erased. If it is already gone, the colours keep DcRecord's
  // defaults.
  if (const auto it = model().dcs.find(dc); it != model().dcs.end()) {
    colours = it->second;
    model().dcs.erase(it);
  }
  // The control is looked up again after the send instead of reusing c, and nothing is stored if
  // it no longer exists.
  Control* after = controlOf(control);
  if (after == nullptr) return;
  after->colored = answer != 0;
  after->textColor = answer != 0 ? colours.textColor : 0;
  after->backgroundColor = answer != 0 ? colours.backgroundColor : 0;
}

}  // namespace detail

using namespace detail;

HWND GetDlgItem(HWND dialog, int id) {
  const Control* c = controlOf(dialog, id);
  // 0 stands for no such control.
  return c == nullptr ? 0 : c->hwnd;
}

int GetDlgCtrlID(HWND control) {
  const Control* c = controlOf(control);
  return c == nullptr ? 0 : c->id;
}

bool SetDlgItemText(HWND dialog, int id, std::string_view text) {
  const Control* c = controlOf(dialog, id);
  if (c == nullptr) return false;
  setControlText(c->hwnd, text);
  return true;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  // Returns the bytes copied, not counting the NUL, and leaves "" whenever the control is missing.
  // Text "hello" with size 4 gives "hel" and 3.
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  const Control* c = controlOf(dialog, id);
  if (c == nullptr) return 0;
  const std::size_t n = std::min(c->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, c->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

bool CheckDlgButton(HWND dialog, int id, int check) {
  Control* c = controlOf(dialog, id);
  if (c == nullptr || !isTickable(*c)) return false;
  // Notifies only on a real change; setting the same tick again is silent.
  if (c->checked != check) {
    c->checked = check;
    notifyChanged(c->hwnd);
  }
  return true;
}

int IsDlgButtonChecked(HWND dialog, int id) {
  const Control* c = controlOf(dialog, id);
  return (c == nullptr || !isTickable(*c)) ? 0 : c->checked;
}

// Ticks the tickable control whose id equals check and unticks every other tickable control with
// an id in first..last, leaving controls outside that range alone. A check outside the range
// unticks them all. There is at most one notification, sent to the dialog.
bool CheckRadioButton(HWND dialog, int first, int last, int check) {
  const WindowRecord* rec = windowRecord(dialog);
  if (rec == nullptr) return false;
  bool changed = false;
  for (HWND h : rec->data.controls) {
    Control* c = controlOf(h);
    if (c == nullptr || !isTickable(*c) || c->id < first || c->id > last) continue;
    const int tick = c->id == check ? 1 : 0;
    // The assignment below runs for every control in range; the || only skips the comparison once
    // a change has been seen.
    changed = changed || c->checked != tick;
    c->checked = tick;
  }
  if (changed) notifyChanged(dialog);
  return true;
}

bool LimitText(HWND dialog, int id, int characters) {
  Control* c = controlOf(dialog, id);
  if (c == nullptr || (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox)) return false;
  // A negative limit is stored as 0.
  c->limit = std::max(0, characters);
  notifyChanged(c->hwnd);
  return true;
}

bool EditSetSel(HWND dialog, int id, int first, int last) {
  Control* c = controlOf(dialog, id);
  if (c == nullptr || (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox)) return false;
  c->selectionFirst = std::max(0, first);
  // A negative last is stored as -1, which runs to the end. Otherwise last is raised to at least
  // first, so (5, 2) selects 5..5. selections counts every call.
  c->selectionLast = last < 0 ? -1 : std::max(c->selectionFirst, last);
  ++c->selections;
  notifyChanged(c->hwnd);
  return true;
}

bool ListReset(HWND dialog, int id) {
  Control* c = listControl(dialog, id);
  if (c == nullptr) return false;
  c->items.clear();
  // -1 means no entry is selected.
  c->selection = -1;
  // Emptying a combo box empties its edit field too.
  if (c->kind == ControlKind::ComboBox) c->text.clear();
  notifyChanged(c->hwnd);
  return true;
}

int ListAdd(HWND dialog, int id, std::string_view text) {
  Control* c = listControl(dialog, id);
  if (c == nullptr) return -1;
  std::string entry(text);
  auto at = c->items.end();
  // std::string compares as unsigned bytes, which is the order wanted.
  if (isSorted(*c)) at = std::upper_bound(c->items.begin(), c->items.end(), entry);
  // upper_bound places a new entry after any equal ones, so duplicates keep the order they were
  // added in. Items {"a","c"} plus "b" gives index 1; an unsorted list appends.
  const int index = static_cast<int>(at - c->items.begin());
  c->items.insert(at, std::move(entry));
  // A selection at or after the insert point moves down one, so it keeps the same entry: selection
  // 1 and an insert at 1 give 2.
  if (c->selection >= index) ++c->selection;
  notifyChanged(c->hwnd);
  return index;
}

int ListCount(HWND dialog, int id) {
  const Control* c = listControl(dialog, id);
  return c == nullptr ? 0 : static_cast<int>(c->items.size());
}

int ListGetSel(HWND dialog, int id) {
  const Control* c = listControl(dialog, id);
  return c == nullptr ? -1 : c->selection;
}

bool ListSetSel(HWND dialog, int id, int index) {
  Control* c = listControl(dialog, id);
  if (c == nullptr) return false;
  const bool valid = validIndex(*c, index);
  c->selection = valid ? index : -1;
  // Selecting in a combo box copies the entry into its edit field. An out-of-range index clears
  // both the selection and the text.
  if (c->kind == ControlKind::ComboBox) c->text = valid ? c->items[static_cast<std::size_t>(index)] : std::string();
  notifyChanged(c->hwnd);
  // Both cases clear the selection. An index of -1 asks for exactly that and returns true, while
  // any other bad index returns false.
  return valid || index == -1;
}

std::string ListText(HWND dialog, int id, int index) {
  const Control* c = listControl(dialog, id);
  if (c == nullptr || !validIndex(*c, index)) return {};
  return c->items[static_cast<std::size_t>(index)];
}

int ListFind(HWND dialog, int id, std::string_view prefix) {
  const Control* c = listControl(dialog, id);
  if (c == nullptr) return -1;
  for (std::size_t i = 0; i < c->items.size(); ++i) {
    // Returns the first entry, in list order, whose start matches the prefix under
    // startsWithNoCase.
    if (startsWithNoCase(c->items[i], prefix)) return static_cast<int>(i);
  }
  return -1;
}

bool ListDelete(HWND dialog, int id, int index) {
  Control* c = listControl(dialog, id);
  if (c == nullptr || !validIndex(*c, index)) return false;
  c->items.erase(c->items.begin() + index);
  // Deleting the selected entry clears the selection. A selection after the deleted entry shifts
  // up one, so it still points at the same entry.
  if (c->selection == index) {
    c->selection = -1;
  } else if (c->selection > index) {
    --c->selection;
  }
  notifyChanged(c->hwnd);
  return true;
}

}  // namespace ui
