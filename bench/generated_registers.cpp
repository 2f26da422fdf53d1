/*
 * Makes generated registers on demand and gives the byte size of their by-number listing.
 * GeneratedRegister keeps one folder per item count under a temporary root that is created on its
 * first call. That root points VANTORY_INI inside itself and is removed by the static's destructor
 * at process end. A folder that already holds vantory.db is returned as is, so each size is
 * generated only once per process.
 */
#include "bench/generated_registers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/vantory-gen/generator.h"
#include "tools/vantory-gen/plan.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kListingRecord = 137;

class Root {
 public:
  Root() {
    std::string pattern = (fs::temp_directory_path() / "vantory-registers-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    // A profile of its own: the user's is never read.
    setenv("VANTORY_INI", (path_ / "vantory.ini").c_str(), 1);
  }
  ~Root() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

fs::path GeneratedRegister(int items) {
  static Root root;
  const fs::path folder = root.path() / ("register-" + std::to_string(items));
  if (fs::exists(folder / "vantory.db")) return folder;
  vgen::Options options;
  options.folder = folder;
  options.account = kAccount;
  options.items = items;
  options.seed = kSeed;
  const vgen::Report report = vgen::Generate(options);
  if (report.outcome != vgen::Outcome::Written) {
    std::fprintf(stderr, "%s\n", report.text.c_str());
    std::abort();
  }
  return folder;
}

std::size_t ByNumberListingBytes(int items) {
  const vgen::Plan plan = vgen::MakePlan(kAccount, items, kSeed);
  // The +1 is the closing balance line. For example, 3 items with 2 splits between them give 3 + 1
  // + 2 = 6 records, which is 822 bytes.
  std::size_t records = plan.items.size() + 1;
  for (const vgen::Item& item : plan.items) records += item.splits.size();
  return records * kListingRecord;
}

}  // namespace bench
