// The program's peak memory with a listing shown: started headless in a
// register's folder, it opens the inquiry on a listing (by number unless a
// command is given), pages once to its end and back, and leaves. Prints the
// peak resident size; run it under /usr/bin/time -v for the same figure
// from outside. Without a folder it makes a generated register of 32,000
// items first, in a child process, so that the generator's memory is not
// counted.
//
//   vantory_listing_memory [FOLDER [COMMAND]]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/base/listing.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "bench/generated_registers.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "tools/vantory-gen/generator.h"

namespace {

// Gives the program its input, one step per wait.
class Steps : public ui::headless::QuietBackend {
 public:
  explicit Steps(int command) : command_(command) {}

  void waitForInput() override {
    const ui::HWND main = ui::MainWindow();
    switch (step_++) {
      case 0:
        ui::PostMessage(main, ui::WM_COMMAND, static_cast<ui::WPARAM>(command_), 0);
        return;
      case 1:
        if (tFile == nullptr || LineNo <= 0) std::abort();  // no listing shown
        records_ = LineNo + 1;
        ui::PostMessage(main, ui::WM_VSCROLL, ui::SB_BOTTOM, 0);
        return;
      case 2:
        ui::PostMessage(main, ui::WM_VSCROLL, ui::SB_TOP, 0);
        return;
      case 3:
        ui::PostMessage(main, ui::WM_CLOSE, 1, 0);  // the inquiry's
        return;
      default:
        ui::PostMessage(main, ui::WM_CLOSE, 0, 0);  // the program's
        return;
    }
  }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "unexpected message box: %s: %s\n", caption.c_str(), text.c_str());
    std::abort();
  }
  int records() const { return records_; }

 private:
  int command_;
  int step_ = 0;
  int records_ = 0;
};

// A generated register made by a child process; its folder.
std::filesystem::path generatedInAChild(const std::filesystem::path& folder) {
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    vgen::Options options;
    options.folder = folder;
    options.account = bench::kAccount;
    options.items = 32000;
    options.seed = bench::kSeed;
    std::_Exit(vgen::Generate(options).outcome == vgen::Outcome::Written ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  std::filesystem::path made;
  if (argc > 1) {
    folder = argv[1];
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantory-memory-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    made = pattern;
    folder = generatedInAChild(made / "register");
    setenv("VANTORY_INI", (made / "vantory.ini").c_str(), 1);
  }
  const int command = argc > 2 ? std::atoi(argv[2]) : IDM_BY_NUMBER;
  std::filesystem::current_path(folder);

  Steps steps(command);
  ui::ResetModel();
  ui::SetBackend(&steps);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("listing of command %d: %d records; peak resident size %.1f MB\n", command, steps.records(),
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  if (!made.empty()) {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  }
  return code;
}
