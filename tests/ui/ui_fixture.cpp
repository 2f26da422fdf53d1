/*
 * Shared pieces for the window-system tests: a global message log fed by TestWndProc and
 * TestDlgProc, hooks a test sets to give those procedures behaviour, and FakeBackend, which
 * records what the model reports, answers message boxes from a queue, supplies fixed metrics, and
 * runs a script step each time the model waits for input. Print jobs pass through FakePrinter and
 * FakePrintJob into FakeBackend::jobs, so a test can read every page drawn. UiTest resets the
 * model, backend, log and hooks so one test's state does not reach the next.
 */
#include "tests/ui/ui_fixture.h"

#include "platform/ui/messagebox.h"

namespace uitest {

// A function-local static, so the log is made on first use and lives for the whole run;
// UiTest::SetUp clears it, TearDown does not.
std::vector<Event>& events() {
  static std::vector<Event> log;
  return log;
}

// A filtered copy in the log's order; changing the result does not touch the log.
std::vector<Event> eventsOf(ui::UINT message) {
  std::vector<Event> out;
  for (const Event& e : events()) {
    if (e.message == message) out.push_back(e);
  }
  return out;
}

std::vector<Event> eventsOf(ui::HWND hwnd, ui::UINT message) {
  std::vector<Event> out;
  for (const Event& e : events()) {
    if (e.hwnd == hwnd && e.message == message) out.push_back(e);
  }
  return out;
}

WindowHook& windowHook() {
  static WindowHook hook;
  return hook;
}

DialogHook& dialogHook() {
  static DialogHook hook;
  return hook;
}

ui::LRESULT TestWndProc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The message is logged before the hook runs, so even messages the hook answers appear in
  // events().
  events().push_back(Event{hwnd, message, wParam, lParam});
  if (windowHook()) return windowHook()(hwnd, message, wParam, lParam);
  return ui::DefWindowProc(hwnd, message, wParam, lParam);
}

bool TestDlgProc(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  events().push_back(Event{hwnd, message, wParam, lParam});
  return dialogHook() ? dialogHook()(hwnd, message, wParam, lParam) : false;
}

void FakeBackend::waitForInput() {
  ++waits;
  if (script.empty()) {
    ui::PostQuitMessage(kScriptEnded);
    return;
  }
  // The step is moved out and popped before it runs, so a step may push further steps onto script,
  // or empty it, without disturbing the one running.
  auto step = std::move(script.front());
  script.pop_front();
  step();
}

int FakeBackend::messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) {
  // The box is recorded before an answer is chosen, so boxes holds every box shown, whether
  // answered from the queue or not.
  boxes.push_back(caption + ": " + text);
  if (answers.empty()) return ui::IDOK;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

namespace {

class FakePrintJob final : public ui::PrintJob {
 public:
  FakePrintJob(FakeBackend& backend, std::size_t index) : backend_(backend), index_(index) {}
  ~FakePrintJob() override {
    // A job destroyed before finish succeeded is marked dropped, which lets a test tell an
    // abandoned job from a finished one.
    if (!job().finished) job().dropped = true;
  }
  FakePrintJob(const FakePrintJob&) = delete;
  FakePrintJob& operator=(const FakePrintJob&) = delete;

  bool page(const std::vector<ui::DrawOp>& drawing, std::string* error) override {
    // The page about to be added has index pages.size(), so failPage 0 fails the first page and 2
    // the third; the default -1 never matches. Nothing is stored for the failed page.
    if (static_cast<int>(job().pages.size()) == backend_.failPage) {
      *error = "the page jammed";
      return false;
    }
    job().pages.push_back(drawing);
    return true;
  }
  bool finish(std::string* error) override {
    if (backend_.failFinish) {
      *error = "the disk is full";
      return false;
    }
    job().finished = true;
    return true;
  }

 private:
  // The job is looked up by index on every call rather than held by reference, because a later
  // start() pushes onto jobs and may move its elements.
  FakeJob& job() { return backend_.jobs[index_]; }
  FakeBackend& backend_;
  std::size_t index_;
};

class FakePrinter final : public ui::Printer {
 public:
  explicit FakePrinter(FakeBackend& backend) : backend_(backend) {}
  ui::SIZE pageSize() override { return {1000, 2000}; }
  ui::TEXTMETRIC fontMetrics() override {
    ui::TEXTMETRIC tm;
    tm.tmHeight = 20;
    tm.tmAscent = 16;
    tm.tmDescent = 4;
    tm.tmAveCharWidth = 10;
    tm.tmMaxCharWidth = 10;
    return tm;
  }
  int textWidth(std::string_view text) override { return 10 * static_cast<int>(text.size()); }
  std::unique_ptr<ui::PrintJob> start(const std::string& name, std::string*) override {
    // The job is recorded at start, before any page, so a job that never finishes still shows in
    // jobs.
    backend_.jobs.push_back(FakeJob{name, {}, false, false});
    return std::make_unique<FakePrintJob>(backend_, backend_.jobs.size() - 1);
  }

 private:
  FakeBackend& backend_;
};

}  // namespace

std::unique_ptr<ui::Printer> FakeBackend::printer(const ui::PrinterRequest& request, std::string* error) {
  // Every request is kept, a refused one included.
  printerRequests.push_back(request);
  if (refusePrinter) {
    *error = "no printer here";
    return nullptr;
  }
  return std::make_unique<FakePrinter>(*this);
}

ui::TEXTMETRIC FakeBackend::fontMetrics(const ui::FontSpec&) {
  ui::TEXTMETRIC tm;
  tm.tmHeight = charHeight;
  // With the default charHeight of 16 this gives an ascent of 14 and a descent of 2, which add up
  // to the height.
  tm.tmAscent = charHeight - 2;
  tm.tmDescent = 2;
  tm.tmAveCharWidth = charWidth;
  tm.tmMaxCharWidth = charWidth;
  return tm;
}

int FakeBackend::textWidth(const ui::FontSpec&, std::string_view text) {
  // Every character is charWidth wide: "abc" at the default 8 measures 24.
  return charWidth * static_cast<int>(text.size());
}

std::tm FakeBackend::localTime() {
  // A fixed date with the time-of-day fields zero, so anything a test derives from the clock is
  // the same on every run.
  std::tm t{};
  t.tm_year = 92;
  t.tm_mon = 11;
  t.tm_mday = 1;
  return t;
}

ui::DialogTemplate sampleDialog(const std::string& name) {
  using ui::ControlKind;
  ui::DialogTemplate d;
  d.name = name;
  d.caption = "Sample Dialog";
  d.rect = ui::RECT{10, 20, 210, 120};
  d.controls = {
      {ControlKind::Static, -1, "Name:", {4, 4, 40, 12}, ui::SS_LEFT},
      {ControlKind::Static, 999, "", {4, 90, 196, 98}, ui::SS_CENTER},
      {ControlKind::Edit, 101, "", {44, 4, 140, 16}, 0},
      {ControlKind::ComboBox, 102, "", {44, 20, 140, 80}, ui::CBS_DROPDOWN | ui::CBS_SORT},
      {ControlKind::ListBox, 103, "", {44, 36, 140, 60}, 0},
      {ControlKind::CheckBox, 104, "Delete?", {4, 64, 60, 72}, 0},
      {ControlKind::RadioButton, 105, "One", {64, 64, 100, 72}, 0},
      {ControlKind::RadioButton, 106, "Two", {104, 64, 140, 72}, 0},
      {ControlKind::PushButton, 107, "Later", {150, 40, 196, 54}, ui::WS_DISABLED},
      {ControlKind::PushButton, 1, "OK", {150, 4, 196, 18}, ui::BS_DEFPUSHBUTTON},
      {ControlKind::PushButton, 2, "Cancel", {150, 22, 196, 36}, 0},
  };
  return d;
}

void UiTest::SetUp() {
  // Each test starts with no backend, an empty model, an empty log and no hooks; a test that wants
  // FakeBackend sets its own.
  ui::SetBackend(nullptr);
  ui::ResetModel();
  events().clear();
  windowHook() = nullptr;
  dialogHook() = nullptr;
}

void UiTest::TearDown() {
  // The backend and hooks are cleared so nothing a test set reaches the next test.
  ui::SetBackend(nullptr);
  ui::ResetModel();
  windowHook() = nullptr;
  dialogHook() = nullptr;
}

ui::HWND UiTest::makeMain(ui::HMENU menu) {
  // The result is ignored, so a second call in the same model finds the name taken and still goes
  // on to make a window.
  ui::RegisterClass(ui::WNDCLASS{"Test", TestWndProc, "TestIcon"});
  const ui::HWND main =
      ui::CreateWindow("Test", "Main", ui::WS_OVERLAPPEDWINDOW | ui::WS_VSCROLL, 30, 30, 964, 708, 0, menu, 0);
  ui::ShowWindow(main, ui::SW_SHOWNORMAL);
  ui::UpdateWindow(main);
  return main;
}

void UiTest::pump() {
  ui::MSG msg;
  // Bounded, so a fault that keeps making messages fails the test instead of hanging it.
  for (int i = 0; i < 10000 && ui::PeekMessage(&msg, true); ++i) ui::DispatchMessage(&msg);
}

std::vector<ui::MSG> UiTest::drain() {
  std::vector<ui::MSG> out;
  ui::MSG msg;
  while (!ui::QueueEmpty() && ui::PeekMessage(&msg, true)) out.push_back(msg);
  return out;
}

}  // namespace uitest
