// Printing: printers' DCs, their jobs, and the escapes older callers use.
// The layer keeps the page being drawn as drawing calls and hands each
// finished page to the backend's job, which renders it (the headless backend
// records it; Qt writes a PDF or spools to a printer). A job is the
// backend's to make final at EndDoc, so a job dropped early leaves nothing.
#include <unistd.h>

#include <cctype>
#include <system_error>
#include <utility>

#include "platform/ui/profile.h"
#include "platform/ui/state.h"

namespace ui {
namespace detail {
namespace {

PrinterRecord* printerOf(HDC dc) {
  const auto it = model().printers.find(dc);
  return it == model().printers.end() ? nullptr : &it->second;
}

void fail(std::string why) { model().printError = std::move(why); }
void succeed() { model().printError.clear(); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
  return text;
}

// Callers hand the port over in capitals, as ports were named; a file name
// must keep the user's spelling, which the profile's printer entry
// ("name,driver,port") has.
std::string portAsWritten(std::string_view port) {
  const std::string entry = GetProfileString("windows", "device", "");
  std::string_view rest = entry;
  for (int field = 0; field < 2; ++field) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return std::string(port);
    rest.remove_prefix(comma + 1);
  }
  const std::string_view written = trimmed(rest.substr(0, rest.find(',')));
  return lower(written) == lower(trimmed(port)) ? std::string(written) : std::string(port);
}

// The PDF's file, checked as far as it can be before anything is written.
bool pdfFile(std::string_view port, std::filesystem::path* file) {
  const std::string name(trimmed(port));
  if (name.empty()) {
    fail("The printer entry names no file to write the PDF to.");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(name, ec);
  if (ec) {
    fail("Cannot find where to write " + name + ": " + ec.message());
    return false;
  }
  const std::filesystem::path folder = path.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) {
    fail("Cannot write " + path.string() + ": the folder " + folder.string() + " does not exist.");
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    fail("Cannot write " + path.string() + ": the folder " + folder.string() + " may not be written to.");
    return false;
  }
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) &&
      (!std::filesystem::is_regular_file(status) || ::access(path.c_str(), W_OK) != 0)) {
    fail("Cannot write " + path.string() + ": it is not a file that may be written to.");
    return false;
  }
  *file = path;
  return true;
}

void dropJob(PrinterRecord& printer) {
  printer.job.reset();
  printer.page.clear();
}

// Hands the page drawn so far to the job, asking the abort procedure, as a
// page goes out, whether to go on.
int sendPage(HDC dc) {
  PrinterRecord* printer = printerOf(dc);
  std::string why;
  const std::vector<DrawOp> page = std::exchange(printer->page, {});
  const bool sent = printer->job->page(page, &why);
  if (const ABORTPROC abort = printer->abort) {
    const int goOn = abort(dc, sent ? 0 : SP_OUTOFDISK);
    printer = printerOf(dc);  // the procedure may have ended it all
    if (printer == nullptr || printer->job == nullptr) return SP_APPABORT;
    if (goOn == 0) {
      dropJob(*printer);
      fail("The print job was cancelled.");
      return SP_APPABORT;
    }
  }
  if (!sent) {
    dropJob(*printer);
    fail(why.empty() ? "The page could not be printed." : why);
    return SP_ERROR;
  }
  return 1;
}

}  // namespace

void dropPrinters() {
  Model& m = model();
  for (const auto& entry : m.printers) m.dcs.erase(entry.first);
  m.printers.clear();
}

}  // namespace detail

using namespace detail;

HDC CreateDC(std::string_view driver, std::string_view device, std::string_view port) {
  if (backend() == nullptr) {
    fail("There is no printer to print on.");
    return 0;
  }
  PrinterRequest request{std::string(driver), std::string(device), std::string(port), {}};
  if (lower(trimmed(driver)) == "pdf") {
    if (!pdfFile(portAsWritten(port), &request.file)) return 0;
  } else if (trimmed(device).empty()) {
    fail("The printer entry names no printer.");
    return 0;
  }
  std::string why;
  std::unique_ptr<Printer> printer = backend()->printer(request, &why);
  if (printer == nullptr) {
    fail(why.empty() ? "There is no printer called " + request.device + "." : why);
    return 0;
  }
  const HDC dc = newHandle();
  DcRecord rec;
  rec.font = GetStockFont(SYSTEM_FONT);
  rec.brush = GetStockBrush(WHITE_BRUSH);
  // Paper is the background: a text does not blank out what is under it.
  rec.backgroundMode = TRANSPARENT;
  rec.printer = printer.get();
  model().dcs.emplace(dc, rec);
  model().printers.emplace(dc, PrinterRecord{std::move(printer), nullptr, {}, nullptr});
  succeed();
  return dc;
}

bool DeleteDC(HDC dc) {
  if (printerOf(dc) == nullptr) return false;
  // A job not ended goes unprinted; the records go before the job is
  // dropped, so that nothing the backend does meanwhile finds them.
  PrinterRecord gone = std::move(model().printers.at(dc));
  model().printers.erase(dc);
  model().dcs.erase(dc);
  gone.job.reset();
  return true;
}

int StartDoc(HDC dc, std::string_view name) {
  PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr || printer->job != nullptr) return SP_ERROR;
  std::string why;
  std::unique_ptr<PrintJob> job = printer->device->start(std::string(name), &why);
  printer = printerOf(dc);
  if (printer == nullptr) return SP_ERROR;
  if (job == nullptr) {
    fail(why.empty() ? "The print job could not be started." : why);
    return SP_ERROR;
  }
  printer->job = std::move(job);
  printer->page.clear();
  succeed();
  return 1;
}

int EndPage(HDC dc) {
  const PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr || printer->job == nullptr) return SP_ERROR;
  const int result = sendPage(dc);
  if (result > 0) succeed();
  return result;
}

int EndDoc(HDC dc) {
  PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr || printer->job == nullptr) return SP_ERROR;
  // A page with drawing on it is never lost for want of a last EndPage.
  if (!printer->page.empty()) {
    const int result = sendPage(dc);
    if (result < 0) return result;
    printer = printerOf(dc);
  }
  std::unique_ptr<PrintJob> job = std::move(printer->job);
  std::string why;
  if (!job->finish(&why)) {
    job.reset();
    fail(why.empty() ? "The print job could not be finished." : why);
    return SP_ERROR;
  }
  succeed();
  return 1;
}

int AbortDoc(HDC dc) {
  PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr || printer->job == nullptr) return SP_ERROR;
  std::unique_ptr<PrintJob> job = std::move(printer->job);
  printer->page.clear();
  job.reset();
  return 1;
}

int SetAbortProc(HDC dc, ABORTPROC procedure) {
  PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr) return SP_ERROR;
  printer->abort = procedure;
  return 1;
}

POINT GetPhysPageSize(HDC dc) {
  const PrinterRecord* printer = printerOf(dc);
  if (printer == nullptr) return POINT{};
  const SIZE size = printer->device->pageSize();
  return POINT{size.cx, size.cy};
}

int Escape(HDC dc, int escape, std::string_view inData, POINT* outData) {
  switch (escape) {
    case NEWFRAME:
      return EndPage(dc);
    case ABORTDOC:
      return AbortDoc(dc);
    case STARTDOC:
      return StartDoc(dc, inData);
    case ENDDOC:
      return EndDoc(dc);
    case GETPHYSPAGESIZE: {
      if (printerOf(dc) == nullptr || outData == nullptr) return SP_ERROR;
      *outData = GetPhysPageSize(dc);
      return 1;
    }
    default:
      return 0;
  }
}

int Escape(HDC dc, int escape, ABORTPROC procedure) {
  return escape == SETABORTPROC ? SetAbortProc(dc, procedure) : 0;
}

std::string PrintErrorText() { return model().printError; }

}  // namespace ui
