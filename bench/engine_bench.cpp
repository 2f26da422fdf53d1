// The table engine on generated registers of 1,000 to 32,000 items in the
// register layout: storing a whole register in one unit of work, walking it
// in key order, searching every item by its key, and the same walk done with
// one plain SQLite statement (the floor the engine walk is held against).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/px/floor.h"
#include "app/store/pdox.h"
#include "app/store/pxengine.h"

namespace {

namespace fs = std::filesystem;

const char* const kPayees[] = {"Acme Hardware", "City Water Department", "Corner Grocery", "Dr. Helen Marsh",
                               "Eastside Insurance Agency", "First Street Garage", "Gas & Electric Co.",
                               "Harbor Pharmacy", "Maple Dental Group", "Northern Telephone",
                               ".Withdrawal-ATM", ".Deposit-ATM", ".Misc"};
const char kCategories[] = "ADJSWFGHM";

fs::path& benchRoot() {
  static fs::path root;
  return root;
}

void check(PXCODE rc, const char* what) {
  if (rc != PXSUCCESS) {
    std::fprintf(stderr, "%s: %s\n", what, PXErrMsg(rc));
    std::abort();
  }
}

void createChecks() {
  std::vector<const char*> names;
  std::vector<const char*> types;
  for (const FieldLayout& f : ChecksLayout.fields) {
    names.push_back(f.name);
    types.push_back(f.type);
  }
  check(PXTblCreate("Checks", static_cast<int>(names.size()), names.data(), types.data()), "create");
  const FIELDHANDLE keys[] = {1, 2};
  check(PXKeyAdd("Checks", 2, keys, 0), "key");
}

// The i-th item of a register: account 0, numbers from 100 up.
void makeItem(int i, std::mt19937& rng) {
  // Every item goes to account '0', so only the number varies within the key. Numbers stay unique
  // and inside int16: for 32,000 items the last is 100 + 31,999 = 32,099.
  check_account = '0';
  check_number = static_cast<std::int16_t>(100 + i);
  // Each field takes its own draw from the shared rng in a fixed order, so one seed always gives
  // the same register.
  std::snprintf(check_payee, sizeof check_payee, "%s", kPayees[rng() % std::size(kPayees)]);
  std::snprintf(check_date, sizeof check_date, "%02d/%02d/92", static_cast<int>(rng() % 12 + 1),
                static_cast<int>(rng() % 28 + 1));
  // rng() % 100000 gives 0 to 99,999 cents, so amounts run from 0.01 to 1000.00; a draw of 12345
  // gives 123.45 + 0.01 = 123.46.
  check_amount = static_cast<double>(rng() % 100000) / 100.0 + 0.01;
  std::snprintf(check_memo, sizeof check_memo, "memo %d", i);
  // sizeof includes the terminating null, so the draw is taken modulo 9 and lands on one of the
  // nine letters, never on the null.
  check_category = kCategories[rng() % (sizeof kCategories - 1)];
  check_tax = static_cast<std::int16_t>(rng() % 2);
  check_cleared = static_cast<std::int16_t>(rng() % 2);
  // A draw of 0 out of 5 makes about one item in five a credit.
  check_credit = static_cast<std::int16_t>(rng() % 5 == 0);
  check_voided = 0;
}

// All inserts sit inside one unit with a single commit at the end, so an insert timing covers
// exactly one commit. Seed 42 makes each register of a given size identical.
void fillRegister(int items) {
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
  check(PXTblOpen("Checks", &table, 0, 1), "open");
  check(PXRecBufOpen(table, &record), "buffer");
  std::mt19937 rng(42);
  check(PXUnitBegin(), "begin");
  for (int i = 0; i < items; ++i) {
    makeItem(i, rng);
    PutCheckData(record);
    check(PXRecInsert(table, record), "insert");
  }
  check(PXUnitCommit(), "commit");
  PXRecBufClose(record);
  PXTblClose(table);
}

// One register per size, kept in a folder of its own and opened on demand.
struct Register {
  // A value of -1 means no register is open; leave() tests this before calling PXExit.
  int items = -1;
  fs::path folder;
  TABLEHANDLE table = 0;
  RECORDHANDLE record = 0;
};

// One register is shared by every benchmark, so benchmarks that run one after another on the same
// size reuse it without reopening.
Register& current() {
  static Register reg;
  return reg;
}

// Does nothing when no register is open, so it can be called before each insert run and again at
// the end of main.
void leave() {
  Register& reg = current();
  if (reg.items < 0) return;
  PXExit();
  reg = Register{};
}

// The engine opens "Checks" relative to the working folder, so switching size means changing
// folder and re-initialising. A folder made here is created and filled; one that already existed
// is only opened.
Register& openRegister(int items) {
  Register& reg = current();
  if (reg.items == items) return reg;
  leave();
  reg.folder = benchRoot() / ("register-" + std::to_string(items));
  const bool fresh = fs::create_directories(reg.folder);
  fs::current_path(reg.folder);
  check(PXWinInit("Vantory", 2), "init");
  if (fresh) {
    createChecks();
    fillRegister(items);
  }
  // The table and the record buffer stay open until leave(), and the walks and the search share
  // them.
  check(PXTblOpen("Checks", &reg.table, 0, 1), "open");
  check(PXRecBufOpen(reg.table, &reg.record), "buffer");
  reg.items = items;
  return reg;
}

// Each iteration builds a new register in a folder numbered by run, so no earlier table is reused.
// Only fillRegister is timed; setup and removal are paused.
void BM_InsertRegisterInOneUnit(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  // Closes any register the other benchmarks left open, because each iteration calls PXWinInit
  // itself.
  leave();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = benchRoot() / ("insert-" + std::to_string(items) + "-" + std::to_string(run++));
    fs::create_directories(folder);
    fs::current_path(folder);
    check(PXWinInit("Vantory", 2), "init");
    createChecks();
    state.ResumeTiming();
    fillRegister(items);
    state.PauseTiming();
    PXExit();
    // Steps out of the folder before it is removed.
    fs::current_path(benchRoot());
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_WalkKeyOrder(benchmark::State& state) {
  Register& reg = openRegister(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int seen = 0;
    // The walk goes from PXRecFirst until PXRecNext stops returning success. A count different
    // from the register's size aborts the run.
    for (PXCODE rc = PXRecFirst(reg.table); rc == PXSUCCESS; rc = PXRecNext(reg.table)) {
      check(PXRecGet(reg.table, reg.record), "get");
      ++seen;
    }
    if (seen != reg.items) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * reg.items);
}

// The walk as the application does it: each record also read into the
// record variables.
void BM_WalkKeyOrderIntoVariables(benchmark::State& state) {
  Register& reg = openRegister(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double total = 0;
    for (PXCODE rc = PXRecFirst(reg.table); rc == PXSUCCESS; rc = PXRecNext(reg.table)) {
      PXRecGet(reg.table, reg.record);
      GetCheckData(reg.record);
      total += check_amount;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * reg.items);
}

void BM_FloorWalkPlainSqlite(benchmark::State& state) {
  Register& reg = openRegister(static_cast<int>(state.range(0)));
  // FloorWalk orders by the same two fields the engine key holds, on the same folder, and must
  // return the register's item count.
  px::FloorWalk floor(reg.folder, "Checks", "check_account, check_number");
  for (auto _ : state) {
    if (floor.run() != reg.items) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * reg.items);
}

// Looks up every number from 100 up, in a shuffled order with seed 7, so the searches do not
// follow key order. The account field is set once per iteration; only the number changes between
// searches.
void BM_SearchBothKeyFields(benchmark::State& state) {
  Register& reg = openRegister(static_cast<int>(state.range(0)));
  std::vector<std::int16_t> order(static_cast<size_t>(reg.items));
  for (int i = 0; i < reg.items; ++i) order[static_cast<size_t>(i)] = static_cast<std::int16_t>(100 + i);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  FIELDHANDLE account = 0;
  FIELDHANDLE number = 0;
  PXFldHandle(reg.table, "check_account", &account);
  PXFldHandle(reg.table, "check_number", &number);
  for (auto _ : state) {
    PXPutAlpha(reg.record, account, "0");
    for (std::int16_t n : order) {
      PXPutShort(reg.record, number, n);
      check(PXSrchKey(reg.table, reg.record, 2, SEARCHFIRST), "search");
    }
  }
  state.SetItemsProcessed(state.iterations() * reg.items);
}

#define REGISTER_SIZES Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)

// Fixed at 3 iterations, since each one builds a whole register.
BENCHMARK(BM_InsertRegisterInOneUnit)->REGISTER_SIZES->Iterations(3);
BENCHMARK(BM_WalkKeyOrder)->REGISTER_SIZES;
BENCHMARK(BM_WalkKeyOrderIntoVariables)->REGISTER_SIZES;
BENCHMARK(BM_FloorWalkPlainSqlite)->REGISTER_SIZES;
BENCHMARK(BM_SearchBothKeyFields)->REGISTER_SIZES;

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vantory-bench-XXXXXX").string();
  // mkdtemp replaces XXXXXX with a unique name, creates that folder, and returns null on failure.
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  benchRoot() = pattern;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Closes the last register before main leaves the root and removes it.
  leave();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(benchRoot(), ec);
  return 0;
}
