// Start-up on registers of 1,000 to 32,000 items: the time from the start of
// the program to the balance line drawn and the loop waiting for input,
// headless. The registers are made by the register generator.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "tools/vantory-gen/generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Ends the program the moment it first waits for input, noting when.
class StopWatch : public ui::headless::QuietBackend {
 public:
  Clock::time_point waited;
  bool balanceDrawn = false;

  void waitForInput() override {
    if (waited == Clock::time_point{}) waited = Clock::now();
    ui::PostMessage(ui::MainWindow(), ui::WM_CLOSE, 0, 0);
  }
  void surfaceChanged(ui::HWND window, const ui::RECT&) override {
    const ui::Window* w = ui::FindWindow(window);
    if (w == nullptr) return;
    for (const ui::DrawOp& op : w->surface) {
      if (op.kind == ui::DrawOp::Kind::Text && op.text.rfind("  Balance:", 0) == 0) balanceDrawn = true;
    }
  }
  int messageBox(ui::HWND, const std::string& text, const std::string&, unsigned) override {
    std::fprintf(stderr, "unexpected message box: %s\n", text.c_str());
    std::abort();
  }
};

int run(StopWatch& watch) {
  ui::ResetModel();
  ui::SetBackend(&watch);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);
  return code;
}

fs::path& root() {
  static fs::path folder;
  return folder;
}

// A folder holding a generated register of this many items, made once.
fs::path registerOf(int items) {
  const fs::path folder = root() / std::to_string(items);
  if (fs::exists(folder / "vantory.db")) return folder;
  vgen::Options options;
  options.folder = folder;
  options.items = items;
  const vgen::Report report = vgen::Generate(options);
  if (report.outcome != vgen::Outcome::Written) {
    std::fprintf(stderr, "%s\n", report.text.c_str());
    std::abort();
  }
  return folder;
}

void BM_StartToBalanceLine(benchmark::State& state) {
  const fs::path folder = registerOf(static_cast<int>(state.range(0)));
  fs::current_path(folder);
  for (auto _ : state) {
    StopWatch watch;
    const auto started = Clock::now();
    if (run(watch) != 0 || !watch.balanceDrawn) std::abort();
    state.SetIterationTime(std::chrono::duration<double>(watch.waited - started).count());
  }
}

BENCHMARK(BM_StartToBalanceLine)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vantory-startup-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  root() = pattern;
  // A profile of its own: the user's is never read or written.
  setenv("VANTORY_INI", (root() / "vantory.ini").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(root(), ec);
  return 0;
}
