// What the window-system tests share: a fake backend whose waitForInput
// runs the next step of a script, window and dialog procedures that log
// every message and let a test add behaviour, and a fixture that starts
// each test from an empty model.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/ui.h"

namespace uitest {

struct Event {
  ui::HWND hwnd = 0;
  ui::UINT message = 0;
  ui::WPARAM wParam = 0;
  ui::LPARAM lParam = 0;
};

// Every message the logging procedures received, oldest first.
std::vector<Event>& events();
std::vector<Event> eventsOf(ui::UINT message);
std::vector<Event> eventsOf(ui::HWND hwnd, ui::UINT message);

// Behaviour a test adds to the logging procedures; unset, the window
// procedure answers as DefWindowProc and the dialog procedure answers false.
using WindowHook = std::function<ui::LRESULT(ui::HWND, ui::UINT, ui::WPARAM, ui::LPARAM)>;
using DialogHook = std::function<bool(ui::HWND, ui::UINT, ui::WPARAM, ui::LPARAM)>;
WindowHook& windowHook();
DialogHook& dialogHook();

ui::LRESULT TestWndProc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);
bool TestDlgProc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam);

// A print job as the fake printer got it.
struct FakeJob {
  std::string name;
  std::vector<std::vector<ui::DrawOp>> pages;
  bool finished = false;
  bool dropped = false;  // destroyed unfinished
};

class FakeBackend : public ui::Backend {
 public:
  // Each waitForInput runs the next step; with none left it posts a quit
  // with code kScriptEnded, so a loop can never wait forever.
  static constexpr int kScriptEnded = 77;
  std::deque<std::function<void()>> script;
  int waits = 0;

  int charWidth = 8;
  int charHeight = 16;
  std::deque<int> answers;  // for message boxes; empty: IDOK

  std::vector<ui::HWND> changed;
  std::vector<ui::HWND> destroyed;
  std::vector<ui::HWND> focus;
  std::vector<std::string> boxes;  // "caption: text"
  std::vector<bool> cursors;
  std::vector<std::string> helpKeys;
  std::vector<std::string> clipboardTexts;

  // The printer: a 1000 x 2000 sheet, characters 10 x 20. Every request
  // for one is kept; refusePrinter makes none exist, failPage makes that
  // page (from 0) fail, failFinish the end of a job.
  std::vector<ui::PrinterRequest> printerRequests;
  std::vector<FakeJob> jobs;
  bool refusePrinter = false;
  int failPage = -1;
  bool failFinish = false;
  int surfaceChanges = 0;
  int beeps = 0;

  void waitForInput() override;
  void windowChanged(ui::HWND window) override { changed.push_back(window); }
  void windowDestroyed(ui::HWND window) override { destroyed.push_back(window); }
  void surfaceChanged(ui::HWND, const ui::RECT&) override { ++surfaceChanges; }
  void focusChanged(ui::HWND window) override { focus.push_back(window); }
  int messageBox(ui::HWND owner, const std::string& text, const std::string& caption, unsigned flags) override;
  void cursorChanged(bool wait) override { cursors.push_back(wait); }
  void beep() override { ++beeps; }
  void help(const std::string&, unsigned, const std::string& key) override { helpKeys.push_back(key); }
  void clipboard(const std::string& text) override { clipboardTexts.push_back(text); }
  std::unique_ptr<ui::Printer> printer(const ui::PrinterRequest& request, std::string* error) override;
  ui::TEXTMETRIC fontMetrics(const ui::FontSpec& font) override;
  int textWidth(const ui::FontSpec& font, std::string_view text) override;
  ui::SIZE screenSize() override { return ui::SIZE{800, 600}; }
  int menuBarHeight() override { return 22; }
  std::tm localTime() override;
};

// A dialog of every kind of control:
//   -1 static "Name:", 999 static message line, 101 edit, 102 sorted combo
//   with edit field, 103 unsorted list box, 104 check box, 105/106 radio
//   buttons, 107 disabled push button, 1 "OK" (default), 2 "Cancel".
ui::DialogTemplate sampleDialog(const std::string& name = "Sample");

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the "Test" class and makes the main window of 964 x 708 at
  // 30, 30, with a menu when one is given; shown and painted.
  ui::HWND makeMain(ui::HMENU menu = 0);
  // Dispatches everything queued, paints included, without waiting.
  void pump();
  // The messages waiting in the queue, taken out.
  std::vector<ui::MSG> drain();
};

}  // namespace uitest
