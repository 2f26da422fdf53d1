// Runs one scenario file. Lines about the run (start, today, ini, exit code,
// tables, files) run in the runner's own process; each `start` forks a
// child that runs the program on the headless backend, and that child
// reads the following lines itself whenever the program waits for input.
// When the program ends, the file fails, or the file ends, the child reports
// to the parent through a pipe -- the line reached, the exit code, the
// failure -- and the parent goes on from there. Each start is thus a fresh
// program state, as a real start is.
//
// Each line runs through its entry in the command table (commands.h): what
// the entry needs is made sure of here, then its handler runs. The handlers
// of input are in input.cpp, those of checks in checks.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "tools/vantory-script/commands.h"
#include "tools/vantory-script/lookups.h"
#include "tools/vantory-script/script.h"
#include "tools/vantory-script/session.h"
#include "tools/vantory-script/tables.h"

namespace script {

struct Options {
  bool keep = false;
  bool verbose = false;
  int timeoutSeconds = 300;  // longest wait for the program between two lines
  // The program a start runs, once the backend is in place; what it returns
  // is the exit code.
  int (*program)() = nullptr;
};

class Runner : public ui::headless::Script {
 public:
  Runner(std::string file, std::vector<Line> lines, std::filesystem::path work, Options options);

  // Runs the whole file, printing each failure as FILE:LINE: ...; true when
  // it passed.
  bool run();

  void waitForInput() override;
  [[noreturn]] void answerMisfit(const ui::headless::QueuedAnswer& answer,
                                 const ui::headless::ShownBox& box) override;

 private:
  friend std::span<const Command> Commands();

  void fail(int line, const std::string& message) const;

  // The parent's side of a start: fork, follow the child's reports, take
  // over its session.
  Verdict startProgram(const Line& line);
  // The child's side: runs the program; never returns.
  [[noreturn]] void runProgram();
  [[noreturn]] void finish(Report report);
  void sendProgress(int line);

  Verdict execute(const Line& line);
  // Makes sure of what the command needs and notes it in the call; a
  // verdict when the line ends there.
  std::optional<Verdict> prepare(const Command& command, Call* call) const;
  // Nothing when input reaches its target; else the verdict of the line:
  // an error, or a pass for input dropped as the user's would be.
  std::optional<Verdict> settle(const Reach& reach, const Line& line) const;

  // The program's run.
  Verdict runStart(const Call& call);
  Verdict runToday(const Call& call);
  Verdict runIni(const Call& call);
  Verdict runDump(const Call& call);

  // Input (input.cpp).
  Verdict inputMenu(const Call& call);
  Verdict inputWinMenu(const Call& call);
  Verdict inputSysMenu(const Call& call);
  Verdict inputKey(const Call& call);
  Verdict inputType(const Call& call);
  Verdict inputClick(const Call& call);
  Verdict inputDropDown(const Call& call);
  Verdict inputChoose(const Call& call);
  Verdict inputAnswer(const Call& call);
  Verdict inputClose(const Call& call);
  Verdict inputActivate(const Call& call);
  Verdict inputResize(const Call& call);
  Verdict inputScroll(const Call& call);

  // Checks (checks.cpp); one handler serves a check and its opposite.
  Verdict checkExit(const Call& call);
  Verdict checkWindow(const Call& call);
  Verdict checkOpen(const Call& call);
  Verdict checkText(const Call& call);
  Verdict checkEnabled(const Call& call);
  Verdict checkChecked(const Call& call);
  Verdict checkFocus(const Call& call);
  Verdict checkList(const Call& call);
  Verdict checkCaption(const Call& call);
  Verdict checkWindowList(const Call& call);
  Verdict checkMenu(const Call& call);
  Verdict checkMsgBox(const Call& call);
  Verdict checkNoMsgBox(const Call& call);
  Verdict checkBalance(const Call& call);
  Verdict checkDrawn(const Call& call);
  Verdict checkScreen(const Call& call);
  Verdict checkTemp(const Call& call);
  Verdict checkTempLines(const Call& call);
  Verdict checkPrinted(const Call& call);
  Verdict checkPages(const Call& call);
  Verdict checkNoPrint(const Call& call);
  Verdict checkClipboard(const Call& call);
  Verdict checkHelp(const Call& call);
  Verdict checkRows(const Call& call);
  Verdict checkRow(const Call& call);
  Verdict checkIni(const Call& call);
  Verdict checkFile(const Call& call);
  // The print jobs not yet looked at by a print check, now marked looked at.
  size_t takePrintJobs();
  void dump(const Line& line) const;

  std::string file_;
  std::vector<Line> lines_;
  std::filesystem::path work_;
  Options options_;
  Session session_;
  size_t pos_ = 0;  // the next line to run

  // Parent: whether a run has ended, and its exit code.
  bool ran_ = false;
  int exitCode_ = 0;

  // Child: the program runs in this process.
  bool inProgram_ = false;
  int reportPipe_ = -1;
  ui::headless::HeadlessBackend* backend_ = nullptr;
};

}  // namespace script
