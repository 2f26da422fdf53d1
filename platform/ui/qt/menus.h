// Menu bars built from the model's menus. A bar is rebuilt only when its
// items change; checks and greying change in place, so an open menu stays
// open.
#pragma once

#include <QMenuBar>
#include <string>
#include <vector>

#include "platform/ui/model.h"

class QAction;

namespace ui::qt {

class MenuBar {
 public:
  // Items of the window's menu go to UserCommand; those of its system menu
  // (when asked for) to UserSysCommand, from a "Help" menu at the bar's
  // right end.
  MenuBar(QMenuBar* bar, HWND window);
  void sync(HMENU menu, HMENU systemMenu);
  bool empty() const { return lines_.empty(); }

 private:
  struct Line {
    int depth = 0;
    std::string text;
    int id = 0;
    unsigned flags = 0;
    bool system = false;
    bool operator==(const Line&) const = default;
  };

  static void collect(HMENU menu, int depth, bool system, std::vector<Line>& lines);
  void rebuild();
  QAction* addItem(QWidget* to, const Line& line);

  QMenuBar* bar_;
  QMenuBar* right_ = nullptr;  // the corner bar with the right-justified items
  HWND window_;
  std::vector<Line> lines_;
  std::vector<QAction*> actions_;  // one per line
};

}  // namespace ui::qt
