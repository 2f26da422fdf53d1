/*
 * Turns the model's window menu and system menu into a Qt menu bar. sync flattens both menu trees
 * into depth-tagged Line records through collect, and compares them with the lines last built.
 * Equal lists do nothing. Lists that differ only in check or grey flags update the existing
 * actions in place through applyState. Anything else clears the bar and rebuilds it. rebuild keeps
 * actions_ parallel to lines_, index for index, which the in-place path depends on.
 */
#include "platform/ui/qt/menus.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/fonts.h"

namespace ui::qt {
namespace {

constexpr unsigned kFirstSysCommand = 0xF000;  // SC_*: the window manager's own
// Flags that may change while the bar keeps its actions.
constexpr unsigned kStateFlags = MF_CHECKED | MF_GRAYED | MF_DISABLED;

// True when the lists have the same length and every line matches in everything but the state
// flags, so the actions built for b still fit a. For example, an item that loses MF_CHECKED keeps
// the shape; a renamed item does not.
bool sameShape(const auto& a, const auto& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].depth != b[i].depth || a[i].text != b[i].text || a[i].id != b[i].id || a[i].system != b[i].system ||
        (a[i].flags & ~kStateFlags) != (b[i].flags & ~kStateFlags)) {
      return false;
    }
  }
  return true;
}

void applyState(QAction* action, unsigned flags) {
  // Blocking signals means that setting the tick from the model emits nothing.
  const QSignalBlocker blocker(action);
  const bool checked = (flags & MF_CHECKED) != 0;
  // An unticked item is made non-checkable, so Qt draws no tick box for it; only MF_CHECKED items
  // are checkable.
  action->setCheckable(checked);
  action->setChecked(checked);
  action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
}

}  // namespace

MenuBar::MenuBar(QMenuBar* bar, HWND window) : bar_(bar), window_(window) {
  bar_->setNativeMenuBar(false);
}

// Walks depth-first: each popup line is followed at once by its items at depth + 1, the order that
// rebuild's parents stack expects. An unknown handle adds nothing.
void MenuBar::collect(HMENU menu, int depth, bool system, std::vector<Line>& lines) {
  const Menu* found = FindMenu(menu);
  if (found == nullptr) return;
  for (const MenuItem& item : found->items) {
    // The window manager already offers move, size, minimise and close.
    if (system && (item.flags & MF_POPUP) == 0 && static_cast<unsigned>(item.id) >= kFirstSysCommand) continue;
    lines.push_back({depth, item.text, item.id, item.flags, system});
    if ((item.flags & MF_POPUP) != 0) collect(item.popup, depth + 1, system, lines);
  }
}

void MenuBar::sync(HMENU menu, HMENU systemMenu) {
  std::vector<Line> lines;
  collect(menu, 0, false, lines);
  std::vector<Line> system;
  // System items start at depth 1 because they hang under the Help popup added below.
  collect(systemMenu, 1, true, system);
  // Dropping the window manager's items leaves separators that part nothing.
  std::vector<Line> kept;
  for (const Line& line : system) {
    const bool separator = (line.flags & MF_SEPARATOR) != 0;
    // Example: the remaining lines [separator, About, separator] lose the leading separator here,
    // because kept is still empty, and the trailing one at the pop_back below, which leaves
    // [About].
    if (separator && (kept.empty() || (kept.back().flags & MF_SEPARATOR) != 0)) continue;
    kept.push_back(line);
  }
  if (!kept.empty() && (kept.back().flags & MF_SEPARATOR) != 0) kept.pop_back();
  system = std::move(kept);
  if (!system.empty()) {
    // This line sets MF_RIGHTJUSTIFY, so rebuild puts the Help popup, with the system items under
    // it, in the corner bar.
    lines.push_back({0, "&Help", 0, MF_POPUP | MF_RIGHTJUSTIFY, true});
    lines.insert(lines.end(), system.begin(), system.end());
  }
  if (lines == lines_) return;
  if (sameShape(lines, lines_)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Null entries are lines that rebuild skipped, so they have no action to update.
      if (actions_[i] != nullptr && lines[i].flags != lines_[i].flags) applyState(actions_[i], lines[i].flags);
    }
    lines_ = std::move(lines);
    return;
  }
  lines_ = std::move(lines);
  rebuild();
}

QAction* MenuBar::addItem(QWidget* to, const Line& line) {
  if ((line.flags & MF_SEPARATOR) != 0) {
    auto* separator = new QAction(to);
    separator->setSeparator(true);
    to->addAction(separator);
    return separator;
  }
  auto* action = new QAction(ToQ(line.text), to);
  applyState(action, line.flags);
  // These are copied out because lines_ is replaced on every sync, and a reference to line would
  // dangle.
  const HWND window = window_;
  const int id = line.id;
  const bool system = line.system;
  QObject::connect(action, &QAction::triggered, action, [action, window, id, system] {
    // Qt flips a checkable action by itself; the tick is the procedure's.
    if (action->isCheckable()) {
      const QSignalBlocker blocker(action);
      action->setChecked(!action->isChecked());
    }
    Deliver([&] {
      if (system) {
        UserSysCommand(window, static_cast<WPARAM>(id));
      } else {
        UserCommand(window, id);
      }
    });
  });
  to->addAction(action);
  return action;
}

void MenuBar::rebuild() {
  // Popups were made children of the bar, so clear() alone would leave them alive. Deleting only
  // the direct children avoids a double delete, because nested popups go with their parent menu.
  for (QMenuBar* bar : {bar_, right_}) {
    if (bar == nullptr) continue;
    bar->clear();
    qDeleteAll(bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
  }
  // Every entry starts null; a line skipped below keeps null.
  actions_.assign(lines_.size(), nullptr);

  // Items from the first right-justified one on sit at the bar's right end,
  // in a second bar in its corner.
  QMenuBar* target = bar_;
  std::vector<QWidget*> parents;  // parents[d]: where the items of depth d go
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const auto depth = static_cast<std::size_t>(line.depth);
    if (depth == 0) {
      // Only the first right-justified top-level line switches bars; every later line stays on
      // right_ even without the flag.
      if ((line.flags & MF_RIGHTJUSTIFY) != 0 && target == bar_) {
        if (right_ == nullptr) {
          right_ = new QMenuBar(bar_);
          right_->setNativeMenuBar(false);
        }
        target = right_;
      }
      parents.assign(1, target);
    }
    // A line deeper than any open popup is skipped. For example, a depth-2 line while parents
    // holds only the bar.
    if (depth >= parents.size()) continue;
    // Truncating drops the popups of levels that are finished. For example, [bar, A, B] becomes
    // [bar, A] when the next depth-1 line arrives.
    parents.resize(depth + 1);
    QWidget* to = parents[depth];
    if ((line.flags & MF_POPUP) == 0) {
      actions_[i] = addItem(to, line);
      continue;
    }
    auto* popup = new QMenu(ToQ(line.text), to);
    if (auto* menuBar = qobject_cast<QMenuBar*>(to)) {
      actions_[i] = menuBar->addMenu(popup);
    } else {
      actions_[i] = static_cast<QMenu*>(to)->addMenu(popup);
    }
    // A popup can be greyed but never ticked.
    applyState(actions_[i], line.flags & ~MF_CHECKED);
    parents.push_back(popup);
  }
  // The corner bar shows only when this build put items in it; otherwise it is hidden and kept for
  // reuse.
  if (target == right_ && right_ != nullptr) {
    bar_->setCornerWidget(right_, Qt::TopRightCorner);
    right_->show();
  } else if (right_ != nullptr) {
    right_->hide();
  }
}

}  // namespace ui::qt
