// Runs one scenario file. Lines about the run (start, today, ini, exit code,
// tables, files) run in the runner's own process; each `start` forks a
// child that runs the real program on the headless backend, and that child
// reads the following lines itself whenever the program waits for input.
// When the program ends, the file fails, or the file ends, the child reports
// to the parent through a pipe -- the line reached, the exit code, the
// failure -- and the parent goes on from there. Each start is thus a fresh
// program state, as a real start is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "tools/vantory-script/script.h"
#include "tools/vantory-script/session.h"
#include "tools/vantory-script/tables.h"

namespace script {

struct Options {
  bool keep = false;
  bool verbose = false;
  int timeoutSeconds = 300;  // longest wait for the program between two lines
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
  void fail(int line, const std::string& message) const;

  // The parent's side of a start: fork, follow the child's reports, take
  // over its session. False when the file failed.
  bool startProgram(const Line& line);
  // The child's side: runs the program; never returns.
  [[noreturn]] void runProgram();
  [[noreturn]] void finish(Report report);
  void sendProgress(int line);

  Verdict execute(const Line& line);
  Verdict runCommand(const Line& line);
  Verdict runAction(const Line& line);
  Verdict runCheck(const Line& line);
  Verdict checkProgram(const std::string& check, const std::vector<std::string>& args);
  Verdict checkControl(const std::string& check, const std::vector<std::string>& args);
  Verdict checkOutput(const std::string& check, const std::vector<std::string>& args);
  Verdict checkPrint(const std::string& check, const std::vector<std::string>& args);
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
