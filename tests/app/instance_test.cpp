// One program per register: a second Vantory started on a working folder in
// use says so and ends without touching it; once the first one is gone,
// however it went, the next start is an ordinary one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/model.h"
#include "tests/px/children.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A program that has started and now waits for its user for ever; it tells
// the test through a pipe when it gets there.
class WaitingUser : public ui::headless::QuietBackend {
 public:
  explicit WaitingUser(int ready) : ready_(ready) {}
  void waitForInput() override {
    const char started = 1;
    if (ready_ >= 0 && ::write(ready_, &started, 1) == 1) ready_ = -1;
    for (;;) ::pause();
  }
  int messageBox(ui::HWND, const std::string&, const std::string&, unsigned) override { return ui::IDOK; }

 private:
  int ready_;
};

int start() {
  ui::ResetModel();
  ui::ClearRecordedMessageBoxes();
  RegisterResources();
  return WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
}

std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = testing_support::readFile(entry.path());
  }
  return files;
}

// A Vantory running in a child process until it is killed, at the latest
// when the test ends, passed or not.
struct Holder {
  pid_t pid = -1;
  ~Holder() { kill(); }
  int kill() {
    if (pid <= 0) return -1;
    ::kill(pid, SIGKILL);
    const int status = testing_support::waitFor(pid);
    pid = -1;
    return status;
  }
};

// Starts Vantory in a child that keeps running; returns once it waits for
// input, or -1 when it did not get there within half a minute.
pid_t startHolder() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = testing_support::spawn([&] {
    ::close(fds[0]);
    WaitingUser user(fds[1]);
    ui::ResetModel();
    ui::SetBackend(&user);
    RegisterResources();
    return WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  });
  ::close(fds[1]);
  pollfd ready{fds[0], POLLIN, 0};
  char started = 0;
  const bool up = ::poll(&ready, 1, 30000) == 1 && ::read(fds[0], &started, 1) == 1;
  ::close(fds[0]);
  if (up) return pid;
  ::kill(pid, SIGKILL);
  testing_support::waitFor(pid);
  return -1;
}

TEST(OneProgramPerRegister, ASecondStartSaysSoAndTouchesNothingUntilTheFirstHasGone) {
  testing_support::TempDir dir;
  Holder first{startHolder()};
  ASSERT_GT(first.pid, 0) << "the first program did not start";
  ASSERT_TRUE(fs::exists(dir / "vantory.db"));
  const auto before = filesOf(dir.path());

  EXPECT_EQ(start(), 0);
  ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
  const ui::MessageBoxCall& box = ui::RecordedMessageBoxes()[0];
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.text, "Vantory is already running on this register (" + fs::canonical(dir.path()).string() + ").");
  EXPECT_TRUE(ui::TopLevelWindows().empty()) << "no main window is shown";
  EXPECT_EQ(filesOf(dir.path()), before) << "the register is as the first program has it";

  // The system lets the lock go with the process, even one killed outright.
  EXPECT_EQ(first.kill(), 128 + SIGKILL);
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
  // And a program that ended lets it go too.
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
  ui::ResetModel();
}

}  // namespace
