// One durable posting against one bare commit, on the same disk in the same
// run: a check to a listed payee with two splits, posted through PostItem
// as the withdrawal window posts it, in the program started headless; and
// one row committed by plain SQLite as durably. The ratio of the two is
// printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "app/base/base.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"
#include "app/store/globals.h"
#include "app/store/pdox.h"
#include "app/store/posting.h"
#include "platform/px/floor.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/model.h"

namespace {

namespace fs = std::filesystem;

fs::path& root() {
  static fs::path folder;
  return folder;
}

// Runs work the first time the program waits for input, then ends it.
class InsideTheProgram : public ui::headless::QuietBackend {
 public:
  explicit InsideTheProgram(std::function<void()> work) : work_(std::move(work)) {}

  void waitForInput() override {
    if (work_) std::exchange(work_, nullptr)();
    ui::PostMessage(ui::MainWindow(), ui::WM_CLOSE, 0, 0);
  }
  int messageBox(ui::HWND, const std::string& text, const std::string& caption, unsigned) override {
    std::fprintf(stderr, "unexpected message box: %s: %s\n", caption.c_str(), text.c_str());
    std::abort();
  }

 private:
  std::function<void()> work_;
};

void runProgram(std::function<void()> work) {
  InsideTheProgram backend(std::move(work));
  ui::ResetModel();
  ui::SetBackend(&backend);
  RegisterResources();
  const int code = WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
  ui::SetBackend(nullptr);
  if (code != 0) std::abort();
}

void addListedPayee() {
  payee_account = currentAccount;
  std::snprintf(payee_name, sizeof payee_name, "Acme Hardware");
  std::snprintf(payee_description, sizeof payee_description, "Tools and paint");
  payee_address[0] = payee_city[0] = payee_state[0] = payee_zipcode[0] = payee_phone[0] = '\0';
  payee_balance = 0;
  PutPayeeData(rPayee);
  const PXCODE rc = PXRecInsert(hPayee, rPayee);
  if (rc != PXSUCCESS && rc != PXERR_KEYVIOL) std::abort();
}

// The check variables as the withdrawal window leaves them after a split.
void fillCheck() {
  check_number = LastCheck;
  std::snprintf(check_payee, sizeof check_payee, "Acme Hardware");
  std::snprintf(check_date, sizeof check_date, "12/01/92");
  check_amount = 75.25;
  std::snprintf(check_memo, sizeof check_memo, "Tools and paint");
  check_category = '\x01';
  check_tax = check_cleared = check_credit = check_voided = 0;
}

// Check numbers stay below 4000: the register is emptied, untimed, before
// they would pass it.
void emptyRegister(benchmark::State& state) {
  state.PauseTiming();
  InitializeMaster("Checks");
  InitializeSplits();
  LastCheck = 100;
  if (SaveWorkingAccount() != PXSUCCESS) std::abort();
  state.ResumeTiming();
}

void BM_PostCheckWithTwoSplits(benchmark::State& state) {
  fs::current_path(root());
  runProgram([&state] {
    addListedPayee();
    const PendingSplit parts[] = {{'W', 60.00}, {'D', 15.25}};
    Posting posting;
    posting.counter = ItemCounter::Check;
    posting.balanceChange = -75.25;
    posting.countPayee = true;
    posting.splits = parts;
    for (auto _ : state) {
      fillCheck();
      if (PostItem(posting) != PXSUCCESS) std::abort();
      if (LastCheck >= 3999) emptyRegister(state);
    }
  });
}

void BM_BareCommitOfOneRow(benchmark::State& state) {
  px::FloorCommit floor(root());
  for (auto _ : state) {
    if (!floor.run()) std::abort();
  }
}

BENCHMARK(BM_PostCheckWithTwoSplits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCommitOfOneRow)->Unit(benchmark::kMicrosecond);

// The console's report, and the ratio of the two once both have run.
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
    const auto posting = times_.find("BM_PostCheckWithTwoSplits");
    const auto floor = times_.find("BM_BareCommitOfOneRow");
    if (posting == times_.end() || floor == times_.end() || floor->second <= 0) return;
    std::printf("posting / bare commit: %.2f (goal: 2.00 or less)\n", posting->second / floor->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vantory-posting-XXXXXX").string();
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
