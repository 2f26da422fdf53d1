// The window-system backend without a display, for scenarios. Input comes
// from a Script (the scenario runner reads its next lines); what the program
// shows that is not in the model -- message boxes, help requests, the
// clipboard, the cursor, beeps, print jobs -- is written into a Record the
// runner keeps and checks. Measures are fixed so that layouts come out the
// same on every machine: a 1024 x 768 screen, every screen font 8 x 16, a
// 20-pixel menu bar, and a 2550 x 3300 printer page with a 25 x 50 font.
#pragma once

#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/model.h"

namespace ui::headless {

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;
inline constexpr int kMainClientWidth = 940;
inline constexpr int kMainClientHeight = 640;
inline constexpr int kCharWidth = 8;
inline constexpr int kCharHeight = 16;
inline constexpr int kMenuBarHeight = 20;
inline constexpr int kPageWidth = 2550;
inline constexpr int kPageHeight = 3300;
inline constexpr int kPrinterCharWidth = 25;
inline constexpr int kPrinterCharHeight = 50;

// A backend that shows nothing and measures as every headless run does;
// what waiting for input and message boxes mean is left to the subclass.
// Any printer exists: its jobs reach the print hooks below, which keep
// nothing here.
class QuietBackend : public Backend {
 public:
  void windowChanged(HWND) override {}
  void windowDestroyed(HWND) override {}
  void surfaceChanged(HWND, const RECT&) override {}
  void focusChanged(HWND) override {}
  void cursorChanged(bool) override {}
  void beep() override {}
  void help(const std::string&, unsigned, const std::string&) override {}
  void clipboard(const std::string&) override {}

  TEXTMETRIC fontMetrics(const FontSpec& font) override;
  int textWidth(const FontSpec& font, std::string_view text) override;
  SIZE screenSize() override;
  int menuBarHeight() override;
  // 1 December 1992, midnight, unless a subclass keeps another day.
  std::tm localTime() override;
  std::unique_ptr<Printer> printer(const PrinterRequest& request, std::string* error) override;

  // Print jobs, as their printers' calls arrive: a start, one call per page
  // with the page's drawing, then the end, or the drop of a job never ended.
  virtual void printJobStarted(const std::string&) {}
  virtual void printPage(const std::vector<DrawOp>&) {}
  virtual void printJobEnded() {}
  virtual void printJobDropped() {}
  // The printer's measures.
  SIZE printerPageSize() const;
  TEXTMETRIC printerFontMetrics() const;
  int printerTextWidth(std::string_view text) const;
};

struct ShownBox {
  std::string caption;
  std::string text;
  unsigned flags = 0;
  int answer = 0;
};

struct HelpRequest {
  std::string file;
  unsigned command = 0;
  std::string key;
};

struct QueuedAnswer {
  int button = 0;  // IDOK, IDCANCEL, IDYES, IDNO
  int line = 0;    // the scenario line that gave it
};

// One text of a printed page, as passed to the drawing call.
struct PrintedText {
  int x = 0;
  int y = 0;
  std::string text;
};

struct PrintedPage {
  std::vector<PrintedText> texts;  // in drawing order
};

struct PrintJob {
  std::string name;
  std::vector<PrintedPage> pages;
  bool ended = false;  // false while under way; a job dropped unended goes from the record
};

// Everything the backend saw besides the model, oldest first.
struct Record {
  std::deque<QueuedAnswer> answers;  // waiting for the next boxes
  std::vector<ShownBox> boxes;
  std::vector<HelpRequest> help;
  std::optional<std::string> clipboard;
  bool waitCursor = false;
  int beeps = 0;
  std::vector<PrintJob> printJobs;
};

// Where input comes from.
class Script {
 public:
  virtual ~Script() = default;
  // Runs scenario lines until one of them was input for the program, which
  // then handles whatever that queued. Does not return when the scenario
  // ends or fails: the runner ends the program's process.
  virtual void waitForInput() = 0;
  // A queued answer that a box cannot take; does not return.
  [[noreturn]] virtual void answerMisfit(const QueuedAnswer& answer, const ShownBox& box) = 0;
};

// The button a box gives when nobody answers it: Yes for the yes/no kinds,
// OK otherwise.
int DefaultButton(unsigned flags);
// Whether a box with these flags has the button.
bool HasButton(unsigned flags, int button);
// "OK", "Cancel", "Yes", "No"; "" for other numbers.
std::string_view ButtonName(int button);
// The inverse; 0 for an unknown name.
int ButtonFromName(std::string_view name);
// The buttons of a box, as "OK, Cancel".
std::string ButtonList(unsigned flags);

// The scenario's clock: midnight of the given day.
std::tm MakeLocalTime(int month, int day, int year);

class HeadlessBackend : public QuietBackend {
 public:
  HeadlessBackend(Script& script, Record& record, std::tm today);

  void waitForInput() override;
  int messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) override;
  void cursorChanged(bool wait) override;
  void beep() override;
  void help(const std::string& file, unsigned command, const std::string& key) override;
  void clipboard(const std::string& text) override;

  std::tm localTime() override;

  // Print jobs go into the record, page by page; what was printed is
  // what was drawn (headless.cpp says which drawing counts).
  void printJobStarted(const std::string& name) override;
  void printPage(const std::vector<DrawOp>& drawing) override;
  void printJobEnded() override;
  void printJobDropped() override;

  // Whether the scenario has given the main window a size of its own; until
  // then the backend holds its client area at 940 x 640.
  void noteResized() { resized_ = true; }

 private:
  void keepMainClientSize();

  Script& script_;
  Record& record_;
  std::tm today_;
  bool resized_ = false;
};

}  // namespace ui::headless
