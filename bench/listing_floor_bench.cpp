// The register listings and the payee report on generated registers of
// 1,000, 10,000 and 32,000 items, beside their floor.
//
// The floor: the account's items read in number order with one plain SQLite
// statement, then a file of the size of the listing by number written in one
// write. A listing: the program started headless in the register's folder
// with the inquiry open, each iteration the time from the listing's command
// to the loop waiting for input again, its first page drawn. The ratio of
// each listing to the floor of the same register is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "app/base/listing.h"
#include "app/inquiry/inquiry.h"
#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "bench/generated_registers.h"
#include "platform/px/floor.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ListingFloor(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::filesystem::path folder = bench::GeneratedRegister(items);
  const std::size_t bytes = bench::ByNumberListingBytes(items);
  px::ListingFloor floor(folder, folder / "Temp");
  for (auto _ : state) {
    const px::FloorWork work = floor.run(bench::kAccount, bytes);
    if (work.rowsRead != items || work.bytesWritten != static_cast<std::int64_t>(bytes)) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Drives the program from its input waits: opens the inquiry without a
// listing, then gives the listing command once per iteration, timing each
// until the program waits again, and leaves.
class ListingDriver : public ui::headless::QuietBackend {
 public:
  ListingDriver(benchmark::State& state, int command) : state_(state), command_(command) {}

  void waitForInput() override {
    const Clock::time_point now = Clock::now();
    const ui::HWND main = ui::MainWindow();
    switch (phase_) {
      case Phase::Starting:
        phase_ = Phase::Listing;
        ui::PostMessage(main, ui::WM_COMMAND, IDM_INQUIRY_NO_DEFAULT, 0);
        return;
      case Phase::Listing:
        if (timing_) {
          state_.SetIterationTime(std::chrono::duration<double>(now - started_).count());
          if (tFile == nullptr || LineNo <= 0) std::abort();  // no listing shown
          timing_ = false;
        }
        if (state_.KeepRunning()) {
          timing_ = true;
          ui::PostMessage(main, ui::WM_COMMAND, static_cast<ui::WPARAM>(command_), 0);
          started_ = Clock::now();
          return;
        }
        phase_ = Phase::Leaving;
        ui::PostMessage(main, ui::WM_CLOSE, 1, 0);  // the inquiry's
        return;
      case Phase::Leaving:
        ui::PostMessage(main, ui::WM_CLOSE, 0, 0);  // the program's
        return;
    }
  }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "unexpected message box: %s: %s\n", caption.c_str(), text.c_str());
    std::abort();
  }

 private:
  enum class Phase { Starting, Listing, Leaving };
  benchmark::State& state_;
  int command_;
  Phase phase_ = Phase::Starting;
  bool timing_ = false;
  Clock::time_point started_;
};

void BM_Listing(benchmark::State& state, int command) {
  const int items = static_cast<int>(state.range(0));
  std::filesystem::current_path(bench::GeneratedRegister(items));
  ListingDriver driver(state, command);
  ui::ResetModel();
  ui::SetBackend(&driver);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);
  if (code != 0) std::abort();
  state.SetItemsProcessed(state.iterations() * items);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(32000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ListingFloor)->Apply(sizes);
BENCHMARK_CAPTURE(BM_Listing, ByNumber, IDM_BY_NUMBER)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, ByPayee, IDM_BY_PAYEE)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, ByDate, IDM_BY_DATE)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, ByTaxItem, IDM_BY_TAX_ITEM)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, ByCreditDebit, IDM_BY_CREDIT_DEBIT)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, ByCategory, IDM_BY_CATEGORY)->Apply(sizes)->UseManualTime();
BENCHMARK_CAPTURE(BM_Listing, PayeeReport, IDM_PAYEE_INQUIRY)->Apply(sizes)->UseManualTime();

// The console's report, and each listing's time over the floor's on the
// same register once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : times_) {
      const std::size_t slash = name.find('/', name.find('/') + 1);
      if (name.rfind("BM_Listing/", 0) != 0 || slash == std::string::npos) continue;
      const std::string items = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
      const auto floor = times_.find("BM_ListingFloor/" + items);
      if (floor == times_.end() || floor->second <= 0) continue;
      std::printf("%-40s / floor: %5.2f (goal: 3.00 or less)\n", name.c_str(), time / floor->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  return 0;
}
