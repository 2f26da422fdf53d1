// The year-end passes on generated registers of 1,000 and 32,000 items,
// each run by the user's action in the program started headless: the
// new-year rollover into a new account, the archive that removes the items,
// the restore of such an archive, and the payee balance rebuild after every
// amount paid was lost. Beside them, in the same run, their floors: the
// same rows copied by plain SQLite in one transaction. Every iteration
// starts from a fresh copy of a prepared folder; only the time from the
// action to the program's next wait for input counts. The ratios to the
// floors are printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/resources/ids.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "bench/generated_registers.h"
#include "platform/px/floor.h"
#include "platform/px/rawsql.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Step = std::function<void()>;

constexpr char kNewAccount = '1';

fs::path& root() {
  static fs::path folder;
  return folder;
}

fs::path registerFile(const fs::path& folder) { return folder / "vantory.db"; }

std::int64_t query(const fs::path& folder, const std::string& sql) { return px::queryInt(registerFile(folder), sql); }

std::int64_t itemsOf(const fs::path& folder, char account) {
  return query(folder, std::string("SELECT count(*) FROM Checks WHERE check_account = '") + account + "'");
}

std::int64_t splitsOf(const fs::path& folder, char account) {
  return query(folder, std::string("SELECT count(*) FROM Splits WHERE split_account = '") + account + "'");
}

std::int64_t paidCents(const fs::path& folder) {
  return query(folder, "SELECT CAST(round(total(payee_balance) * 100) AS INTEGER) FROM Payees");
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}

// The program's input, one step at each wait for it; then open dialogs are
// cancelled and the program closed. The timed step's action is measured
// up to the next wait, so that posted work counts whole.
class Session : public ui::headless::QuietBackend {
 public:
  std::deque<Step> steps;
  Step timed;
  Clock::time_point acted, done;

  void waitForInput() override {
    if (timing_) {
      done = Clock::now();
      timing_ = false;
    }
    if (!steps.empty()) {
      const Step step = std::move(steps.front());
      steps.pop_front();
      step();
      if (ui::QueueEmpty()) ui::PostMessage(ui::MainWindow(), ui::WM_USER + 77, 0, 0);
      return;
    }
    if (timed) {
      const Step step = std::exchange(timed, nullptr);
      timing_ = true;
      acted = Clock::now();
      step();
      return;
    }
    if (++closing_ > 20) fail("the program would not close");
    for (ui::HWND window : ui::TopLevelWindows()) {
      if (window == ui::MainWindow()) continue;
      ui::UserClick(ui::GetDlgItem(window, IDC_CANCEL));
      return;
    }
    ui::UserClose(ui::MainWindow());
  }

  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    if (caption == "Insert floppy disk") return ui::IDOK;
    fail("unexpected message box: " + caption + ": " + text);
  }

 private:
  bool timing_ = false;
  int closing_ = 0;
};

// Runs the program in folder with these steps, then the timed one; the
// seconds the timed one took.
double runProgram(const fs::path& folder, std::deque<Step> steps, Step timed) {
  fs::current_path(folder);
  Session session;
  session.steps = std::move(steps);
  session.timed = std::move(timed);
  ui::ResetModel();
  ui::SetBackend(&session);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);
  ui::ResetModel();
  fs::current_path(root());
  if (code != 0 || !session.steps.empty() || session.timed || session.done == Clock::time_point{}) {
    fail("the program did not run its steps");
  }
  return std::chrono::duration<double>(session.done - session.acted).count();
}

ui::HWND control(int id) { return ui::GetDlgItem(ui::GetActiveWindow(), id); }
void click(int id) { ui::UserClick(control(id)); }
Step command(int id) {
  return [id] { ui::UserCommand(ui::MainWindow(), id); };
}

// A fresh working folder holding a copy of prepared.
fs::path freshCopy(const fs::path& prepared) {
  const fs::path folder = root() / "work";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::copy(prepared, folder, fs::copy_options::recursive);
  return folder;
}

// The generated register archived to drive B: with its items removed.
fs::path archivedRegister(int items) {
  const fs::path folder = root() / ("archived-" + std::to_string(items));
  if (fs::exists(folder)) return folder;
  fs::copy(bench::GeneratedRegister(items), folder, fs::copy_options::recursive);
  runProgram(folder, {command(IDM_ARCHIVE)}, [] {
    click(IDC_ARCHIVE_DELETE);
    click(IDC_OK);
  });
  if (itemsOf(folder, bench::kAccount) != 0 || itemsOf(folder / "floppy-b", bench::kAccount) != items) {
    fail("the archive to restore from was not made");
  }
  return folder;
}

// The generated register with every payee's amount paid lost.
fs::path unpaidRegister(int items) {
  const fs::path folder = root() / ("unpaid-" + std::to_string(items));
  if (fs::exists(folder)) return folder;
  fs::copy(bench::GeneratedRegister(items), folder, fs::copy_options::recursive);
  const std::string error = px::runSql(registerFile(folder), "UPDATE Payees SET payee_balance = 0");
  if (!error.empty()) fail(error);
  return folder;
}

void BM_Rollover(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const fs::path prepared = bench::GeneratedRegister(items);
  for (auto _ : state) {
    const fs::path folder = freshCopy(prepared);
    const Step name = [] { ui::UserType(control(IDC_NEW_YEAR_ACCOUNT), std::string(1, kNewAccount)); };
    const double seconds = runProgram(folder, {command(IDM_NEW_YEAR), name}, [] { click(IDC_OK); });
    if (itemsOf(folder, kNewAccount) != items) fail("the rollover did not copy every item");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_ArchiveWithDelete(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const fs::path prepared = bench::GeneratedRegister(items);
  for (auto _ : state) {
    const fs::path folder = freshCopy(prepared);
    const double seconds = runProgram(folder, {command(IDM_ARCHIVE)}, [] {
      click(IDC_ARCHIVE_DELETE);
      click(IDC_OK);
    });
    if (itemsOf(folder, bench::kAccount) != 0 || itemsOf(folder / "floppy-b", bench::kAccount) != items) {
      fail("the archive did not move every item");
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_RestoreArchive(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const fs::path prepared = archivedRegister(items);
  for (auto _ : state) {
    const fs::path folder = freshCopy(prepared);
    const double seconds = runProgram(folder, {command(IDM_RESTORE)}, [] { click(IDC_OK); });
    if (itemsOf(folder, bench::kAccount) != items) fail("the restore did not bring every item back");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_RebuildPayees(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const std::int64_t paid = paidCents(bench::GeneratedRegister(items));
  const fs::path prepared = unpaidRegister(items);
  for (auto _ : state) {
    const fs::path folder = freshCopy(prepared);
    const double seconds = runProgram(folder, {}, command(IDM_REBUILD_PAYEES));
    if (paidCents(folder) != paid) fail("the rebuild did not give the payees their amounts paid");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * items);
}

// The floor of a copy of the account's rows of these tables.
void floorCopy(benchmark::State& state, const std::vector<px::FloorCopy::Source>& sources) {
  const int items = static_cast<int>(state.range(0));
  const fs::path prepared = bench::GeneratedRegister(items);
  std::int64_t rows = 0;
  for (const px::FloorCopy::Source& source : sources) {
    rows += source.table == "Splits" ? splitsOf(prepared, bench::kAccount) : itemsOf(prepared, bench::kAccount);
  }
  for (auto _ : state) {
    const fs::path folder = freshCopy(prepared);
    px::FloorCopy floor(folder, sources);
    const auto started = Clock::now();
    const std::int64_t copied = floor.run(bench::kAccount);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    if (copied != rows) fail("the floor did not copy every row");
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_FloorCopyItems(benchmark::State& state) { floorCopy(state, {{"Checks", "check_account"}}); }

void BM_FloorCopyItemsAndSplits(benchmark::State& state) {
  floorCopy(state, {{"Checks", "check_account"}, {"Splits", "split_account"}});
}

#define YEAREND_BENCHMARK(name) \
  BENCHMARK(name)->Arg(1000)->Arg(32000)->UseManualTime()->Unit(benchmark::kMillisecond)

YEAREND_BENCHMARK(BM_FloorCopyItemsAndSplits);
YEAREND_BENCHMARK(BM_Rollover);
YEAREND_BENCHMARK(BM_ArchiveWithDelete);
YEAREND_BENCHMARK(BM_FloorCopyItems);
YEAREND_BENCHMARK(BM_RestoreArchive);
YEAREND_BENCHMARK(BM_RebuildPayees);

// The console's report, then each pass against its floor: the rollover and
// the archive copy items and splits, the restore and the rebuild items only.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions, when asked for, stands for the benchmark.
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
        medians_.insert(run.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    static constexpr const char* kPairs[][2] = {{"BM_Rollover", "BM_FloorCopyItemsAndSplits"},
                                                {"BM_ArchiveWithDelete", "BM_FloorCopyItemsAndSplits"},
                                                {"BM_RestoreArchive", "BM_FloorCopyItems"},
                                                {"BM_RebuildPayees", "BM_FloorCopyItems"}};
    for (const char* size : {"/1000", "/32000"}) {
      for (const auto& [pass, floor] : kPairs) {
        const auto p = times_.find(std::string(pass) + size + "/manual_time");
        const auto f = times_.find(std::string(floor) + size + "/manual_time");
        if (p == times_.end() || f == times_.end() || f->second <= 0) continue;
        std::printf("%s%s / floor: %.2f (goal: 3.00 or less, and under 1000 ms)\n", pass, size, p->second / f->second);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vantory-yearend-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  root() = pattern;
  // A profile of its own: the user's is never read or written.
  setenv("VANTORY_INI", (root() / "vantory.ini").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(root(), ec);
  return 0;
}
