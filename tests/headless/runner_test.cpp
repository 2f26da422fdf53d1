// The runner without the real program: what a line's entry needs is made
// sure of before its handler runs, and a start runs the program the runner
// was given, in a process of its own.
#include "tools/vantory-script/runner.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

using script::Line;

// The program the runner is given ends at once with exit code 7, so every start in a scenario
// exits with 7.
int endsAtOnce() { return 7; }

struct Outcome {
  bool passed = false;
  std::string output;
};

// Parses the scenario, runs it in a fresh temporary folder with endsAtOnce and a 30-second limit,
// and captures stdout so the whole output can be compared. A parse failure is reported, but the
// run still happens.
Outcome runFile(const std::string& text) {
  testing_support::TempDir dir;
  std::vector<Line> lines;
  script::ParseError error;
  EXPECT_TRUE(script::ParseScript(text, &lines, &error)) << error.line << ": " << error.message;
  script::Options options;
  options.program = endsAtOnce;
  options.timeoutSeconds = 30;
  testing::internal::CaptureStdout();
  Outcome run;
  run.passed = script::Runner("t.scn", std::move(lines), dir.path(), options).run();
  run.output = testing::internal::GetCapturedStdout();
  return run;
}

TEST(ScriptRunner, LinesThatNeedTheProgramAreErrorsWithoutIt) {
  const struct {
    const char* name;
    std::string file;
    std::string output;
  } cases[] = {
      {"input at a control", "click 1", "t.scn:1: error: click: the program is not running\n"},
      {"input at the main window", "menu 220", "t.scn:1: error: menu: the program is not running\n"},
      {"input at the active window", "key F1", "t.scn:1: error: key: the program is not running\n"},
      {"check of a control", "expect text 1 x", "t.scn:1: error: expect text: the program is not running\n"},
      {"check of the main window", "expect caption x", "t.scn:1: error: expect caption: the program is not running\n"},
      {"check of windows", "expect open main", "t.scn:1: error: expect open: the program is not running\n"},
      {"exit before a start", "expect exit 0", "t.scn:1: error: expect exit: the program has not been started\n"},
      {"lines that need nothing run first",
       "expect closed main\nanswer OK\nexpect nomsgbox\nexpect noprint\nexpect nofile vantory.db\ndump\nwinmenu 410",
       "--- dump at t.scn:6\nthe program is not running\n---\nt.scn:7: error: winmenu: the program is not running\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = runFile(c.file);
    EXPECT_FALSE(run.passed) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }
}

TEST(ScriptRunner, StartRunsTheGivenProgramEachTime) {
  const Outcome run = runFile("start\nexpect exit 7\nstart\nexpect exit 0\n");
  EXPECT_FALSE(run.passed);
  EXPECT_EQ(run.output, "t.scn:4: expected exit 0, got exit 7\n");
}

}  // namespace
