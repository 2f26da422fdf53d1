#include "tools/vantory-script/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/ui/model.h"
#include "platform/ui/profile.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "tools/vantory-script/lookups.h"

namespace script {
namespace {

namespace fs = std::filesystem;
using ui::headless::QueuedAnswer;
using ui::headless::ShownBox;

// Frames on the report pipe: one type byte, four length bytes, the payload.
constexpr char kProgress = 'L';
constexpr char kReport = 'R';

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void sendFrame(int fd, char type, const std::string& payload) {
  std::string frame(1, type);
  const auto size = static_cast<std::uint32_t>(payload.size());
  frame.append(reinterpret_cast<const char*>(&size), sizeof size);
  frame += payload;
  writeAll(fd, frame.data(), frame.size());
}

struct Frame {
  char type = 0;
  std::string payload;
};

// Takes the complete frames off the front of buffer.
std::vector<Frame> takeFrames(std::string* buffer) {
  std::vector<Frame> frames;
  while (buffer->size() >= 5) {
    std::uint32_t size = 0;
    std::memcpy(&size, buffer->data() + 1, sizeof size);
    if (buffer->size() < 5 + size) break;
    frames.push_back({(*buffer)[0], buffer->substr(5, size)});
    buffer->erase(0, 5 + size);
  }
  return frames;
}

std::string describeStatus(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + "); its messages are above";
  }
  if (WIFEXITED(status)) {
    return "ended with status " + std::to_string(WEXITSTATUS(status)) +
           " without returning from WINMAIN; its messages are above";
  }
  return "stopped";
}

bool parseDate(const std::string& text, int* month, int* day, int* year) {
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", month, day, year, &tail) != 3) return false;
  if (*year < 100) *year += 1900;
  return true;
}

ui::WPARAM keyCode(const std::string& name) {
  static const std::pair<const char*, ui::WPARAM> keys[] = {
      {"F1", ui::VK_F1},     {"PageUp", ui::VK_PRIOR}, {"PageDown", ui::VK_NEXT}, {"Home", ui::VK_HOME},
      {"End", ui::VK_END},   {"Up", ui::VK_UP},        {"Down", ui::VK_DOWN},     {"Enter", ui::VK_RETURN},
      {"Escape", ui::VK_ESCAPE}, {"Tab", ui::VK_TAB},
  };
  for (const auto& [key, code] : keys) {
    if (name == key) return code;
  }
  return 0;
}

ui::WPARAM scrollCode(const std::string& name) {
  static const std::pair<const char*, ui::WPARAM> codes[] = {
      {"lineup", ui::SB_LINEUP}, {"linedown", ui::SB_LINEDOWN}, {"pageup", ui::SB_PAGEUP},
      {"pagedown", ui::SB_PAGEDOWN}, {"top", ui::SB_TOP}, {"bottom", ui::SB_BOTTOM},
      {"thumb", ui::SB_THUMBPOSITION},
  };
  for (const auto& [code, value] : codes) {
    if (name == code) return value;
  }
  return ui::SB_ENDSCROLL;
}

// What a user can aim at: missing things are the scenario's error; things
// that are there but take no input (hidden, disabled, greyed, behind a
// modal dialog) simply ignore it, as they would ignore the user.
enum class Reach { Yes, Ignored, Error };

Reach reachable(ui::HWND window, const std::string& command, Verdict* why) {
  const ui::Window* w = ui::FindWindow(window);
  if (w == nullptr) {
    *why = Verdict::error(command + ": the program has no such window");
    return Reach::Error;
  }
  if (!w->visible) {
    *why = Verdict::error(command + ": " + WindowName(window) + " is hidden");
    return Reach::Ignored;
  }
  ui::HWND modal = 0;
  for (ui::HWND h : ui::TopLevelWindows()) {
    const ui::Window* other = ui::FindWindow(h);
    if (other != nullptr && other->modal && other->visible) modal = h;
  }
  if (modal != 0 && modal != window) {
    *why = Verdict::error(command + ": the modal dialog " + WindowName(modal) + " runs");
    return Reach::Ignored;
  }
  if (!w->enabled) {
    *why = Verdict::error(command + ": " + WindowName(window) + " is disabled");
    return Reach::Ignored;
  }
  return Reach::Yes;
}

Reach menuItemUsable(ui::HMENU menu, int id, const std::string& where, Verdict* why) {
  const ui::MenuItem* item = FindMenuItem(menu, id);
  if (item == nullptr) {
    *why = Verdict::error("menu item " + std::to_string(id) + " is not in " + where);
    return Reach::Error;
  }
  if ((item->flags & (ui::MF_GRAYED | ui::MF_DISABLED)) != 0) {
    *why = Verdict::error("menu item " + std::to_string(id) + " " + Quote(item->text) + " of " + where + " is greyed");
    return Reach::Ignored;
  }
  return Reach::Yes;
}

// A user reaches a control only when it and its window take input.
Reach usableControl(int id, const ui::Control** found, Verdict* why) {
  *found = ActiveControl(id, why);
  if (*found == nullptr) return Reach::Error;
  if (!(*found)->enabled || !(*found)->visible) {
    *why = Verdict::error("control " + std::to_string(id) + " of " + WindowName((*found)->dialog) +
                          ((*found)->enabled ? " is hidden" : " is disabled"));
    return Reach::Ignored;
  }
  return Reach::Yes;
}

// Clicking or typing into a control puts the focus on it first. The model
// may move its controls meanwhile: callers keep the handle, not the pointer.
void focusOn(const ui::Control& control) {
  if (ui::GetFocus() != control.hwnd) ui::UserFocus(control.hwnd);
}

int findEntry(const ui::Control& control, const std::string& text) {
  for (size_t i = 0; i < control.items.size(); ++i) {
    if (control.items[i] == text) return static_cast<int>(i);
  }
  for (size_t i = 0; i < control.items.size(); ++i) {
    if (control.items[i].rfind(text, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

Runner::Runner(std::string file, std::vector<Line> lines, fs::path work, Options options)
    : file_(std::move(file)), lines_(std::move(lines)), work_(std::move(work)), options_(options) {}

void Runner::fail(int line, const std::string& message) const {
  std::printf("%s:%d: %s\n", file_.c_str(), line, message.c_str());
  std::fflush(stdout);
}

bool Runner::run() {
  while (pos_ < lines_.size()) {
    const Line& line = lines_[pos_++];
    if (options_.verbose) std::printf("%s:%d: %s\n", file_.c_str(), line.number, Words(line).c_str());
    if (line.command() == "start") {
      if (!startProgram(line)) return false;
      continue;
    }
    const Verdict verdict = execute(line);
    if (!verdict.ok) {
      fail(line.number, verdict.message);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The parent's side of a run.

bool Runner::startProgram(const Line& line) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    fail(line.number, std::string("error: cannot make a pipe: ") + std::strerror(errno));
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    fail(line.number, std::string("error: cannot start the program: ") + std::strerror(errno));
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    reportPipe_ = fds[1];
    runProgram();
  }
  ::close(fds[1]);

  int lastLine = line.number;
  std::string buffer;
  std::optional<Report> report;
  bool timedOut = false;
  for (;;) {
    pollfd pfd{fds[0], POLLIN, 0};
    const int ready = ::poll(&pfd, 1, options_.timeoutSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    char chunk[65536];
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    for (Frame& frame : takeFrames(&buffer)) {
      if (frame.type == kProgress && frame.payload.size() == sizeof(int)) {
        std::memcpy(&lastLine, frame.payload.data(), sizeof lastLine);
      } else if (frame.type == kReport) {
        report = Decode(frame.payload);
      }
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  if (timedOut) {
    fail(lastLine, "error: the program took more than " + std::to_string(options_.timeoutSeconds) +
                       " seconds without asking for input; stopped");
    return false;
  }
  if (!report) {
    fail(lastLine, "error: the program " + describeStatus(status));
    return false;
  }
  session_ = std::move(report->session);
  pos_ = report->next;
  switch (report->end) {
    case Report::End::Failed:
      fail(report->failedLine, report->failure);
      return false;
    case Report::End::EndOfFile:
      pos_ = lines_.size();
      return true;
    case Report::End::Returned:
      ran_ = true;
      exitCode_ = report->exitCode;
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The child's side: the program and the lines it reads.

void Runner::runProgram() {
  inProgram_ = true;
  signal(SIGPIPE, SIG_IGN);
  if (::chdir(work_.c_str()) != 0) {
    Report report;
    report.end = Report::End::Failed;
    report.failedLine = lines_[pos_ - 1].number;
    report.failure = "error: cannot enter the working folder " + work_.string();
    finish(std::move(report));
  }
  ui::ResetModel();
  ui::headless::HeadlessBackend backend(*this, session_.record,
                                        ui::headless::MakeLocalTime(session_.month, session_.day, session_.year));
  backend_ = &backend;
  ui::SetBackend(&backend);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  Report report;
  report.end = Report::End::Returned;
  report.exitCode = code;
  finish(std::move(report));
}

void Runner::finish(Report report) {
  report.next = pos_;
  report.session = session_;
  sendFrame(reportPipe_, kReport, Encode(report));
  std::fflush(stdout);
  std::fflush(stderr);
  // The program's state dies with this process; nothing of it is torn down.
  ::_exit(0);
}

void Runner::sendProgress(int line) {
  std::string payload(sizeof line, '\0');
  std::memcpy(payload.data(), &line, sizeof line);
  sendFrame(reportPipe_, kProgress, payload);
}

void Runner::waitForInput() {
  for (;;) {
    if (pos_ >= lines_.size()) {
      Report report;
      report.end = Report::End::EndOfFile;
      finish(std::move(report));
    }
    const Line& line = lines_[pos_++];
    sendProgress(line.number);
    if (options_.verbose) std::printf("%s:%d: %s\n", file_.c_str(), line.number, Words(line).c_str());
    Verdict verdict = line.command() == "start" ? Verdict::error("start: the program is already running")
                                                : execute(line);
    if (!verdict.ok) {
      Report report;
      report.end = Report::End::Failed;
      report.failedLine = line.number;
      report.failure = std::move(verdict.message);
      finish(std::move(report));
    }
    // After input the program handles all it queued, paints included,
    // before the next line: its loop asks again when nothing is left.
    if (IsAction(line) && line.command() != "answer") return;
  }
}

void Runner::answerMisfit(const QueuedAnswer& answer, const ShownBox& box) {
  Report report;
  report.end = Report::End::Failed;
  report.failedLine = answer.line;
  report.failure = "error: answer " + std::string(ui::headless::ButtonName(answer.button)) +
                   " does not fit the message box " + Quote(box.caption) + " " + Quote(box.text) + " (buttons " +
                   ui::headless::ButtonList(box.flags) + ")";
  finish(std::move(report));
}

// ---------------------------------------------------------------------------
// Lines.

Verdict Runner::execute(const Line& line) {
  if (line.command() == "expect") return runCheck(line);
  if (IsAction(line)) return runAction(line);
  return runCommand(line);
}

Verdict Runner::runCommand(const Line& line) {
  const std::vector<std::string> a = line.args();
  const std::string& command = line.command();
  if (command == "today") {
    int month = 0, day = 0, year = 0;
    if (!parseDate(a[0], &month, &day, &year)) return Verdict::error("bad date " + Quote(a[0]));
    session_.month = month;
    session_.day = day;
    session_.year = year;
    return Verdict::pass();
  }
  if (command == "ini") {
    if (!ui::WriteProfileString(a[0], a[1], a[2])) {
      return Verdict::error("cannot write [" + a[0] + "] " + a[1] + "=" + Quote(a[2]) + " into the profile");
    }
    return Verdict::pass();
  }
  if (command == "dump") {
    dump(line);
    return Verdict::pass();
  }
  return Verdict::error("unknown command " + Quote(command));
}

Verdict Runner::runAction(const Line& line) {
  const std::vector<std::string> a = line.args();
  const std::string& command = line.command();
  if (command == "answer") {
    session_.record.answers.push_back(QueuedAnswer{ui::headless::ButtonFromName(a[0]), line.number});
    return Verdict::pass();
  }
  if (!inProgram_) return Verdict::error(command + ": the program is not running");

  Verdict why;
  // Input that reaches nothing usable is dropped, as the user's would be.
  auto settle = [&](Reach reach) -> std::optional<Verdict> {
    if (reach == Reach::Yes) return std::nullopt;
    if (reach == Reach::Error) return why;
    if (options_.verbose) std::printf("%s:%d: ignored: %s\n", file_.c_str(), line.number, why.message.c_str());
    return Verdict::pass();
  };
  const ui::HWND main = ui::MainWindow();
  const ui::Window* mainWindow = ui::FindWindow(main);
  const bool toMain = command == "menu" || command == "sysmenu" || command == "resize" || command == "scroll";
  if (toMain) {
    if (auto done = settle(reachable(main, command, &why))) return *done;
  }
  const ui::Control* control = nullptr;
  const bool toControl = command == "type" || command == "click" || command == "dropdown" || command == "choose";
  if (toControl) {
    if (auto done = settle(usableControl(ToInt(a[0]), &control, &why))) return *done;
  }
  if (command == "menu") {
    const int id = ToInt(a[0]);
    if (auto done = settle(menuItemUsable(mainWindow->menu, id, "the main window's menu", &why))) return *done;
    ui::UserCommand(main, id);
  } else if (command == "winmenu") {
    const int id = ToInt(a[0]);
    const ui::HWND active = ActiveWindow();
    if (auto done = settle(reachable(active, command, &why))) return *done;
    const ui::Window* window = ui::FindWindow(active);
    if (auto done = settle(menuItemUsable(window->menu, id, "the menu of " + WindowName(active), &why))) return *done;
    ui::UserCommand(active, id);
  } else if (command == "sysmenu") {
    const int id = ToInt(a[0]);
    // Items of our own must be in the system menu; SC_ commands always are.
    if (id < 0xF000) {
      if (auto done = settle(menuItemUsable(mainWindow->systemMenu, id, "the main window's system menu", &why))) {
        return *done;
      }
    }
    ui::UserSysCommand(main, static_cast<ui::WPARAM>(id));
  } else if (command == "key") {
    ui::UserKey(keyCode(a[0]));
  } else if (command == "type") {
    const bool editable = control->kind == ui::ControlKind::Edit ||
                          (control->kind == ui::ControlKind::ComboBox && (control->style & 0x3) != ui::CBS_DROPDOWNLIST);
    if (!editable) return Verdict::error("control " + a[0] + " is a " + std::string(KindName(control->kind)) + ": nothing to type into");
    const ui::HWND hwnd = control->hwnd;
    focusOn(*control);
    ui::UserType(hwnd, a[1]);
  } else if (command == "click") {
    if (control->kind != ui::ControlKind::PushButton && control->kind != ui::ControlKind::CheckBox &&
        control->kind != ui::ControlKind::RadioButton) {
      return Verdict::error("control " + a[0] + " is a " + std::string(KindName(control->kind)) + ", not a button");
    }
    const ui::HWND hwnd = control->hwnd;
    focusOn(*control);
    ui::UserClick(hwnd);
  } else if (command == "dropdown") {
    if (control->kind != ui::ControlKind::ComboBox) return Verdict::error("control " + a[0] + " is not a combo box");
    const ui::HWND hwnd = control->hwnd;
    focusOn(*control);
    ui::UserDropDown(hwnd);
  } else if (command == "choose") {
    if (control->kind != ui::ControlKind::ComboBox && control->kind != ui::ControlKind::ListBox) {
      return Verdict::error("control " + a[0] + " is not a combo or list box");
    }
    const int index = findEntry(*control, a[1]);
    if (index < 0) {
      return Verdict::error("no entry " + Quote(a[1]) + " in the list of control " + a[0] + " (entries: " +
                            QuotedList(control->items) + ")");
    }
    const ui::HWND hwnd = control->hwnd;
    const bool wasOpen = control->droppedDown;
    focusOn(*control);
    ui::UserChoose(hwnd, index);
    if (wasOpen) ui::UserCloseUp(hwnd);
  } else if (command == "close" || command == "activate") {
    const ui::HWND window = WindowByTitle(a[0]);
    if (window == 0) return Verdict::error(command + ": no window " + Quote(a[0]));
    if (auto done = settle(reachable(window, command, &why))) return *done;
    if (command == "close") {
      ui::UserClose(window);
    } else {
      ui::UserActivate(window);
    }
  } else if (command == "resize") {
    if (backend_ != nullptr) backend_->noteResized();
    ui::UserResize(main, ToInt(a[0]), ToInt(a[1]));
  } else if (command == "scroll") {
    ui::UserScroll(main, scrollCode(a[0]), a.size() > 1 ? ToInt(a[1]) : 0);
  } else {
    return Verdict::error("unknown command " + Quote(command));
  }
  return Verdict::pass();
}

}  // namespace script
