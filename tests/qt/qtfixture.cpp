/*
 * Keeps one QApplication for the whole test program, on the offscreen platform unless
 * QT_QPA_PLATFORM already names another, and gives each test a fresh model with a new Qt backend
 * installed, then removed at teardown. settle alternates Qt's event processing with dispatching
 * the model's queued messages until both are quiet, so a test sees the effects of its calls
 * without running a loop of its own. recordingProcedure appends every command it hears to one
 * shared list. heardAfterSettling clears that list before settling and returns it after, so only
 * commands dispatched during that settle come back.
 */
#include "tests/qt/qtfixture.h"

#include <QApplication>
#include <QCoreApplication>

// fontconfig keeps what it read of the font configuration until the process
// ends; LeakSanitizer, when it runs, is not to count that as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace qt_testing {
namespace {

// A function-local static, so the list exists before its first use from any test and is shared by
// every dialog using recordingProcedure.
std::vector<std::pair<int, unsigned>>& heard() {
  static std::vector<std::pair<int, unsigned>> commands;
  return commands;
}

// One application for the program: Qt allows no second one.
void ensureApplication() {
  // QApplication::instance() stays set after the first test, so every later SetUp returns here and
  // reuses the same application.
  if (QApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because QApplication keeps references to them for its whole life.
  static int argc = 1;
  static char name[] = "vantory_qt_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the program ends
}

}  // namespace

void QtBackendTest::SetUp() {
  ensureApplication();
  // The model is reset before the new backend is installed, so no window from an earlier test
  // reaches it.
  ui::ResetModel();
  backend_ = std::make_unique<ui::qt::QtBackend>();
  ui::SetBackend(backend_.get());
}

void QtBackendTest::TearDown() {
  // The model is reset while the backend is still installed, then the backend is detached and
  // destroyed. The last processEvents handles what Qt left pending before the next test's SetUp.
  ui::ResetModel();
  ui::SetBackend(nullptr);
  backend_.reset();
  QCoreApplication::processEvents();
}

std::vector<ui::MSG> QtBackendTest::settle(ui::HWND dialog) {
  std::vector<ui::MSG> seen;
  // At most ten rounds. The early break needs round > 1, so at least three rounds run even when
  // nothing is queued, giving Qt time to turn its events into messages. A quiet round after that
  // ends the loop.
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::processEvents();
    bool any = false;
    ui::MSG msg;
    while (ui::PeekMessage(&msg, true)) {
      seen.push_back(msg);
      // Every message is recorded, including one the dialog's keyboard handling consumed; only a
      // message IsDialogMessage declines is dispatched.
      if (dialog == 0 || !ui::IsDialogMessage(dialog, &msg)) ui::DispatchMessage(&msg);
      any = true;
    }
    if (!any && round > 1) break;
  }
  return seen;
}

std::vector<std::pair<int, unsigned>> QtBackendTest::heardAfterSettling(ui::HWND dialog) {
  heard().clear();
  settle(dialog);
  return heard();
}

ui::ControlTemplate control(ui::ControlKind kind, int id, std::string text, int left, int top, int right, int bottom,
                            unsigned style) {
  return ui::ControlTemplate{kind, id, std::move(text), ui::RECT{left, top, right, bottom}, style};
}

void registerDialog(const std::string& name, std::vector<ui::ControlTemplate> controls) {
  ui::RegisterDialogTemplate(ui::DialogTemplate{name, name + " caption", ui::RECT{10, 10, 210, 150}, std::move(controls)});
}

// WM_INITDIALOG returns true, other non-command messages return false, and every WM_COMMAND
// returns true, even for an id with no control.
bool recordingProcedure(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
  if (message == ui::WM_INITDIALOG) return true;
  if (message != ui::WM_COMMAND) return false;
  const int id = static_cast<int>(ui::LOWORD(wParam));
  const unsigned code = ui::HIWORD(wParam);
  heard().emplace_back(id, code);
  const ui::Control* c = ui::FindControl(dialog, id);
  if (c == nullptr) return true;
  // Toggles on each click: a checked box or radio button becomes unchecked and an unchecked one
  // checked, with no grouping of radio buttons.
  if ((c->kind == ui::ControlKind::CheckBox || c->kind == ui::ControlKind::RadioButton) && code == ui::BN_CLICKED) {
    ui::CheckDlgButton(dialog, id, ui::IsDlgButtonChecked(dialog, id) != 0 ? 0 : 1);
  }
  if (c->kind == ui::ControlKind::ComboBox && code == ui::CBN_DROPDOWN) {
    // The list is emptied first, so each drop-down leaves exactly the three entries rather than
    // adding them again.
    ui::ListReset(dialog, id);
    for (const char* entry : {"alpha", "beta", "gamma"}) ui::ListAdd(dialog, id, entry);
  }
  return true;
}

}  // namespace qt_testing
