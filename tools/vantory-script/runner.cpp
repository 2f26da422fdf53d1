/*
 * Drives one scenario file across two processes. run walks the lines in the parent, and a start
 * line forks a child through startProgram. The child runs the program on the headless backend,
 * which calls waitForInput whenever the program waits, and the child then runs lines itself until
 * an input line hands control back. Over a pipe of framed messages the child tells the parent
 * which line it reached, and at the end sends a report carrying the session before finish ends it.
 * The parent takes that session and the next line index from the report and goes on.
 */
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

namespace script {
namespace {

namespace fs = std::filesystem;
using ui::headless::QueuedAnswer;
using ui::headless::ShownBox;

// Frames on the report pipe: one type byte, four length bytes, the payload.
constexpr char kProgress = 'L';
constexpr char kReport = 'R';

// Keeps writing until every byte is out and retries after a signal interrupts; false on an error
// or a write of zero bytes.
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

// The length goes out in the machine's own byte order, which the reader shares because both ends
// come from one fork; a 4-byte payload makes a 9-byte frame.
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
  // A frame whose header or payload has not fully arrived stays in buffer for the next read: 7
  // bytes holding a header for a 4-byte payload give nothing until 2 more come.
  while (buffer->size() >= 5) {
    std::uint32_t size = 0;
    std::memcpy(&size, buffer->data() + 1, sizeof size);
    if (buffer->size() < 5 + size) break;
    frames.push_back({(*buffer)[0], buffer->substr(5, size)});
    buffer->erase(0, 5 + size);
  }
  return frames;
}

// Reads the child's frames until its end of the pipe closes: the last line
// it reached, and its report when it sent one. False when it went quiet for
// longer than the timeout and was killed.
bool followChild(int fd, pid_t pid, int timeoutSeconds, int* lastLine, std::optional<Report>* report) {
  std::string buffer;
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    // Each pass waits afresh, so the timeout counts from the last data received, not from the
    // start of the run.
    const int ready = ::poll(&pfd, 1, timeoutSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    // No data for the whole timeout: the child is killed, and the caller still reaps it.
    if (ready == 0) {
      ::kill(pid, SIGKILL);
      return false;
    }
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of file comes once the child's write end is closed, at its exit at the latest; a read
    // error ends following the same way and also returns true.
    if (n <= 0) return true;
    buffer.append(chunk, static_cast<size_t>(n));
    for (Frame& frame : takeFrames(&buffer)) {
      // Progress frames of any other size are skipped, and the latest one wins, so lastLine ends
      // as the line the child was on when it stopped.
      if (frame.type == kProgress && frame.payload.size() == sizeof(int)) {
        std::memcpy(lastLine, frame.payload.data(), sizeof *lastLine);
      } else if (frame.type == kReport) {
        *report = Decode(frame.payload);
      }
    }
  }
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

// Rejects anything after the year, because a trailing character fills tail and sscanf returns 4; a
// two-digit year is taken as 19xx, so 3/15/93 gives 3, 15 and 1993.
bool parseDate(const std::string& text, int* month, int* day, int* year) {
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", month, day, year, &tail) != 3) return false;
  if (*year < 100) *year += 1900;
  return true;
}

}  // namespace

Runner::Runner(std::string file, std::vector<Line> lines, fs::path work, Options options)
    : file_(std::move(file)), lines_(std::move(lines)), work_(std::move(work)), options_(options) {}

void Runner::fail(int line, const std::string& message) const {
  std::printf("%s:%d: %s\n", file_.c_str(), line, message.c_str());
  std::fflush(stdout);
}

// startProgram moves pos_ past the lines the child ran, so this loop resumes after them; a verdict
// that carries its own line is reported at that line.
bool Runner::run() {
  while (pos_ < lines_.size()) {
    const Line& line = lines_[pos_++];
    if (options_.verbose) std::printf("%s:%d: %s\n", file_.c_str(), line.number, Words(line).c_str());
    const Verdict verdict = execute(line);
    if (!verdict.ok) {
      fail(verdict.line != 0 ? verdict.line : line.number, verdict.message);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// The parent's side of a run.

Verdict Runner::startProgram(const Line& line) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Verdict::error(std::string("cannot make a pipe: ") + std::strerror(errno));
  // Flushed before fork so that output still in the buffers is not printed again by the child.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Verdict::error(std::string("cannot start the program: ") + std::strerror(errno));
  }
  // runProgram never returns, so the code below runs only in the parent.
  if (pid == 0) {
    ::close(fds[0]);
    reportPipe_ = fds[1];
    runProgram();
  }
  ::close(fds[1]);

  // Starts as the start line, so a child that dies before sending any progress is blamed on it.
  int lastLine = line.number;
  std::optional<Report> report;
  const bool timedOut = !followChild(fds[0], pid, options_.timeoutSeconds, &lastLine, &report);
  ::close(fds[0]);
  int status = 0;
  // Reaps the child in every case, after a kill too, so its status can be read.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  const auto at = [](int where, Verdict verdict) {
    verdict.line = where;
    return verdict;
  };
  if (timedOut) {
    return at(lastLine, Verdict::error("the program took more than " + std::to_string(options_.timeoutSeconds) +
                                       " seconds without asking for input; stopped"));
  }
  // No report means the child ended outside finish, by a signal or an exit in the program; the
  // status says which.
  if (!report) return at(lastLine, Verdict::error("the program " + describeStatus(status)));
  session_ = std::move(report->session);
  pos_ = report->next;
  switch (report->end) {
    case Report::End::Failed:
      return at(report->failedLine, Verdict::fail(std::move(report->failure)));
    case Report::End::EndOfFile:
      // The file ran out inside the child, so the parent's loop ends as well.
      pos_ = lines_.size();
      return Verdict::pass();
    case Report::End::Returned:
      ran_ = true;
      exitCode_ = report->exitCode;
      return Verdict::pass();
  }
  return Verdict::error("the program's report is garbled");
}

// ---------------------------------------------------------------------------
// The child's side: the program and the lines it reads.

void Runner::runProgram() {
  inProgram_ = true;
  // A write to the report pipe after the parent has closed its end then fails with an error
  // instead of ending the process by signal.
  signal(SIGPIPE, SIG_IGN);
  if (::chdir(work_.c_str()) != 0) {
    Report report;
    report.end = Report::End::Failed;
    // pos_ already points past the start line, so the line before it is the start that failed.
    report.failedLine = lines_[pos_ - 1].number;
    report.failure = "error: cannot enter the working folder " + work_.string();
    finish(std::move(report));
  }
  ui::ResetModel();
  // Built from the session's record and clock, so a date set by today before this start takes
  // effect here; it lives until finish's _exit.
  ui::headless::HeadlessBackend backend(*this, session_.record,
                                        ui::headless::MakeLocalTime(session_.month, session_.day, session_.year));
  backend_ = &backend;
  ui::SetBackend(&backend);
  const int code = options_.program();
  Report report;
  report.end = Report::End::Returned;
  report.exitCode = code;
  finish(std::move(report));
}

void Runner::finish(Report report) {
  report.next = pos_;
  report.session = session_;
  sendFrame(reportPipe_, kReport, Encode(report));
  // _exit skips stdio's flushing, so the program's buffered output is flushed by hand first.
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
    // Sent before the line runs, so a hang or crash inside the line is blamed on it.
    sendProgress(line.number);
    if (options_.verbose) std::printf("%s:%d: %s\n", file_.c_str(), line.number, Words(line).c_str());
    Verdict verdict = execute(line);
    if (!verdict.ok) {
      Report report;
      report.end = Report::End::Failed;
      report.failedLine = line.number;
      report.failure = std::move(verdict.message);
      finish(std::move(report));
    }
    // After input the program handles all it queued, paints included,
    // before the next line: its loop asks again when nothing is left.
    const Command* command = FindCommand(line);
    // Only input hands control back to the program; checks and other lines keep running here in
    // the child, against the state the program left.
    if (command != nullptr && command->kind == Kind::Input) return;
  }
}

// The failure is placed at the line that queued the answer, not at the line now running.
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
  const Command* command = FindCommand(line);
  // The parser let no such line through; this guards lines made elsewhere.
  if (command == nullptr) return Verdict::error("unknown command " + Quote(line.command()));
  Call call{line, line.args()};
  // When prepare ends the line, with an error or with a pass for dropped input, the handler never
  // runs.
  if (std::optional<Verdict> ended = prepare(*command, &call)) return *ended;
  return (this->*command->handler)(call);
}

std::optional<Verdict> Runner::prepare(const Command& command, Call* call) const {
  // Commands that need nothing run in either process, so they skip the check that the program is
  // running.
  if (command.needs == Needs::Nothing) return std::nullopt;
  if (!inProgram_) return Verdict::error(std::string(command.words) + ": the program is not running");
  const bool input = command.kind == Kind::Input;
  switch (command.needs) {
    case Needs::Nothing:
    case Needs::Program:
      return std::nullopt;
    case Needs::MainWindow: {
      call->main = ui::FindWindow(ui::MainWindow());
      // Input goes through settle, where an unreachable window can drop the line as a pass; a
      // check instead needs the window to exist.
      if (input) return settle(ReachWindow(ui::MainWindow(), std::string(command.words)), call->line);
      if (call->main == nullptr) return Verdict::error("the program has no main window");
      return std::nullopt;
    }
    case Needs::Control: {
      const int id = ToInt(call->args[0]);
      if (input) return settle(ReachControl(id, &call->control), call->line);
      Verdict error;
      call->control = ActiveControl(id, &error);
      if (call->control == nullptr) return error;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<Verdict> Runner::settle(const Reach& reach, const Line& line) const {
  switch (reach.is) {
    case Reach::Is::Yes:
      return std::nullopt;
    case Reach::Is::Missing:
      return reach.why;
    // Dropped input passes, as a user's input would be lost; verbose mode says why.
    case Reach::Is::Dropped:
      if (options_.verbose) std::printf("%s:%d: ignored: %s\n", file_.c_str(), line.number, reach.why.message.c_str());
      return Verdict::pass();
  }
  return reach.why;
}

Verdict Runner::runStart(const Call& call) {
  // A start line reached in the child, while the program runs there, is an error.
  if (inProgram_) return Verdict::error("start: the program is already running");
  return startProgram(call.line);
}

Verdict Runner::runToday(const Call& call) {
  int month = 0, day = 0, year = 0;
  // Only the session's clock changes here; runProgram reads it at the next start.
  if (!parseDate(call.args[0], &month, &day, &year)) return Verdict::error("bad date " + Quote(call.args[0]));
  session_.month = month;
  session_.day = day;
  session_.year = year;
  return Verdict::pass();
}

Verdict Runner::runIni(const Call& call) {
  const std::vector<std::string>& a = call.args;
  if (!ui::WriteProfileString(a[0], a[1], a[2])) {
    return Verdict::error("cannot write [" + a[0] + "] " + a[1] + "=" + Quote(a[2]) + " into the profile");
  }
  return Verdict::pass();
}

Verdict Runner::runDump(const Call& call) {
  dump(call.line);
  return Verdict::pass();
}

}  // namespace script
