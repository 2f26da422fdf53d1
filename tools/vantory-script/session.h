// What one scenario file carries from run to run of the program: the clock
// for the next start, the answers not yet taken, and everything the backend
// recorded (message boxes, help, clipboard, print jobs) with how much of it
// has been checked. A run happens in a child process, which hands its
// session back in a report when it ends; the bytes here are that report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/headless/headless.h"

namespace script {

struct Session {
  int month = 12;
  int day = 1;
  int year = 1992;
  ui::headless::Record record;
  size_t boxesChecked = 0;
  size_t jobsChecked = 0;
};

// How a run of the program ended.
struct Report {
  enum class End : unsigned char { Returned, EndOfFile, Failed };
  End end = End::Returned;
  int exitCode = 0;     // Returned: what WINMAIN returned
  size_t next = 0;      // index of the first line not yet run
  int failedLine = 0;   // Failed: the line, and the text after "FILE:LINE: "
  std::string failure;
  Session session;
};

std::string Encode(const Report& report);
std::optional<Report> Decode(const std::string& bytes);

}  // namespace script
