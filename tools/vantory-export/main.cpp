// vantory-export --format csv|journal [FOLDER]: writes the register of a
// working folder (the current one by default) to standard output, as CSV or
// as a journal that hledger reads. It changes nothing in the folder.
//
// Exit status: 0 written; 1 no register in the folder, the register could
// not be read, or the output could not be written; 2 wrong arguments.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/vantory-export/formats.h"
#include "tools/vantory-export/register.h"

namespace {

void usage(std::FILE* to) {
  std::fputs(
      "usage: vantory-export --format csv|journal [FOLDER]\n"
      "Writes the register of FOLDER (default: the current folder) to standard output.\n"
      "  csv      one row per item and per split: account,number,kind,date,payee,memo,\n"
      "           category,amount,cleared,voided,tax\n"
      "  journal  one transaction per item, for hledger -f FILE\n",
      to);
}

struct Args {
  std::string format;
  std::filesystem::path folder = ".";
};

// 0 when the arguments are good, else the exit status to end with.
int parse(int argc, char** argv, Args* args) {
  bool haveFolder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      usage(stdout);
      return -1;
    }
    if (arg == "--format" && i + 1 < argc) {
      args->format = argv[++i];
    } else if (arg.rfind("--format=", 0) == 0) {
      args->format = arg.substr(std::strlen("--format="));
    } else if (!arg.empty() && arg[0] != '-' && !haveFolder) {
      args->folder = arg;
      haveFolder = true;
    } else {
      std::fprintf(stderr, "vantory-export: unexpected argument \"%s\"\n", arg.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (args->format != "csv" && args->format != "journal") {
    std::fputs(args->format.empty() ? "vantory-export: --format is missing\n"
                                    : "vantory-export: the format is csv or journal\n",
               stderr);
    usage(stderr);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (const int status = parse(argc, argv, &args); status != 0) return status < 0 ? 0 : status;

  vexport::Register reg;
  std::string message;
  if (vexport::ReadRegister(args.folder, &reg, &message) != vexport::ReadResult::Ok) {
    std::fprintf(stderr, "vantory-export: %s: %s\n", args.folder.c_str(), message.c_str());
    return 1;
  }
  const std::string text = args.format == "csv" ? vexport::ToCsv(reg) : vexport::ToJournal(reg);
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!written) {
    std::fprintf(stderr, "vantory-export: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
