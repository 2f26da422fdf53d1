// Checks the include lines of every source file under a tree against the
// layers: each folder may include only from the folders below it, Qt's
// headers only inside the Qt backend (and its tests), SQLite's only inside
// the table engine. Prints each offending line and exits 1 when any is found.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folder -> the folders its files may include from (their own always).
// Folders not listed here (tools, tests, bench) stand above every layer.
const std::map<std::string, std::vector<std::string>> kLayers = {
    {"platform/px", {}},
    {"platform/ui", {}},
    {"platform/ui/qt", {"platform/ui"}},
    {"platform/ui/headless", {"platform/ui"}},
    {"app/resources", {"platform/ui"}},
    {"app/base", {"app/resources", "platform/ui"}},
    {"app/store", {"app/base", "app/resources", "platform/px", "platform/ui"}},
    {"app/masters", {"app/store", "app/base", "app/resources", "platform/ui"}},
    {"app/transactions", {"app/masters", "app/store", "app/base", "app/resources", "platform/ui"}},
    {"app/corrections",
     {"app/transactions", "app/masters", "app/store", "app/base", "app/resources", "platform/ui"}},
    {"app/balancing",
     {"app/corrections", "app/transactions", "app/masters", "app/store", "app/base", "app/resources",
      "platform/ui"}},
    {"app/inquiry",
     {"app/balancing", "app/corrections", "app/transactions", "app/masters", "app/store", "app/base",
      "app/resources", "platform/ui"}},
    {"app/yearend",
     {"app/inquiry", "app/balancing", "app/corrections", "app/transactions", "app/masters", "app/store",
      "app/base", "app/resources", "platform/ui"}},
    {"app/shell",
     {"app/yearend", "app/inquiry", "app/balancing", "app/corrections", "app/transactions", "app/masters",
      "app/store", "app/base", "app/resources", "platform/ui"}},
};

// Single headers a layer may take from a folder it may not otherwise use:
// the desktop program starts the Qt backend through its one Qt-free header.
const std::set<std::pair<std::string, std::string>> kSingleHeaders = {
    {"app/shell", "platform/ui/qt/qtbackend.h"},
};

const std::vector<std::string> kQtFolders = {"platform/ui/qt", "tests/qt"};
const std::vector<std::string> kSqliteFolders = {"platform/px"};

bool within(const std::string& folder, const std::string& top) {
  return folder == top || folder.starts_with(top + "/");
}

bool withinAny(const std::string& folder, const std::vector<std::string>& tops) {
  return std::any_of(tops.begin(), tops.end(), [&](const std::string& top) { return within(folder, top); });
}

// The layer a folder belongs to: the longest listed folder it lies in.
const std::string* layerOf(const std::string& folder) {
  const std::string* best = nullptr;
  for (const auto& [layer, below] : kLayers) {
    if (within(folder, layer) && (best == nullptr || layer.size() > best->size())) best = &layer;
  }
  return best;
}

bool isQtHeader(const std::string& header) {
  static const std::regex qt(R"(^(Q[A-Za-z]|Qt[A-Za-z]*/|qt[a-z]*/).*)");
  return std::regex_match(header, qt);
}

bool isSqliteHeader(const std::string& header) { return header.starts_with("sqlite3"); }

// A fault in one include line, or empty.
std::string judge(const std::string& folder, const std::string& header, bool angled) {
  if (isQtHeader(header) && !withinAny(folder, kQtFolders)) return "a Qt header outside the Qt backend";
  if (isSqliteHeader(header) && !withinAny(folder, kSqliteFolders)) return "an SQLite header outside the engine";
  if (angled) return "";
  const std::string* layer = layerOf(folder);
  if (layer == nullptr) return "";
  const std::string target = fs::path(header).parent_path().generic_string();
  if (target.empty()) return "an include not written from the project root";
  if (kSingleHeaders.contains({*layer, header})) return "";
  if (layerOf(target) != nullptr && *layerOf(target) == *layer) return "";
  for (const std::string& below : kLayers.at(*layer)) {
    if (layerOf(target) != nullptr && *layerOf(target) == below) return "";
  }
  if (layerOf(target) == nullptr && !withinAny(target, {"app", "platform"})) return "";
  return "an include of " + target + " from " + *layer + ", which may not use it";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: check_layers SOURCE-ROOT\n";
    return 2;
  }
  const fs::path root = argv[1];
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;  // sorted before printing, so the report does not follow the disk's order
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    const std::string relative = fs::relative(path, root).generic_string();
    if (relative.starts_with(".git") || relative.starts_with("build") || relative.starts_with("tests/layers/planted"))
      continue;
    const std::string ext = path.extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++files;
    const std::string folder = fs::path(relative).parent_path().generic_string();
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string fault = judge(folder, m[2].str(), m[1].str() == "<");
      if (fault.empty()) continue;
      faults.push_back(relative + ":" + std::to_string(number) + ": " + fault + ": " + line);
    }
  }
  std::sort(faults.begin(), faults.end());
  for (const std::string& fault : faults) std::cout << fault << "\n";
  std::cout << files << " files checked, " << faults.size() << " faulty includes\n";
  return faults.empty() && files > 0 ? 0 : 1;
}
