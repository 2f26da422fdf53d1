// The floor of the register listings, on generated registers of 1,000,
// 10,000 and 32,000 items: the account's items read in number order with one
// plain SQLite statement, then a file of the size of the listing by number
// written in one write. A listing's own figures belong beside these.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/generated_registers.h"
#include "platform/px/floor.h"

namespace {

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

BENCHMARK(BM_ListingFloor)->Arg(1000)->Arg(10000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
