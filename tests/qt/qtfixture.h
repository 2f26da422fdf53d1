// A Qt application on the offscreen platform for the whole test program, and
// a fixture that gives each test a fresh model with the Qt backend installed.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/qt/backend.h"

namespace qt_testing {

class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lets Qt handle its pending events, then dispatches every queued message
  // (and does so again until both are quiet). Returns the messages, in order.
  // With a dialog, each message is offered to its keyboard handling first,
  // as the program's loop does.
  std::vector<ui::MSG> settle(ui::HWND dialog = 0);
  // Settles, and returns the commands the recording procedure heard
  // meanwhile, as (id, notification) pairs.
  std::vector<std::pair<int, unsigned>> heardAfterSettling(ui::HWND dialog = 0);

  std::unique_ptr<ui::qt::QtBackend> backend_;
};

// The widget of type W that stands for hwnd, or nullptr.
template <class W>
W* widgetFor(ui::HWND hwnd) {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (ui::qt::HwndOf(widget) != hwnd) continue;
    if (auto* found = dynamic_cast<W*>(widget)) return found;
  }
  return nullptr;
}

// A dialog template of the given controls, registered under name.
void registerDialog(const std::string& name, std::vector<ui::ControlTemplate> controls);
ui::ControlTemplate control(ui::ControlKind kind, int id, std::string text, int left, int top, int right, int bottom,
                            unsigned style = 0);

// A dialog procedure that keeps every WM_COMMAND it gets, posted or sent,
// and does what a form does with them: ticks a clicked box, fills a combo
// box when its list drops down (with "alpha", "beta", "gamma").
bool recordingProcedure(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

}  // namespace qt_testing
