/*
 * Supplies the fixed measures for headless runs, helpers that read message-box flags as button
 * sets and names, and the headless backend that records what the program shows.
 * QuietBackend::printer returns a HookedPrinter that forwards its measures to the backend; its
 * start reports the job and returns a HookedJob, whose pages and finish reach printPage and
 * printJobEnded, while destroying an unfinished job calls printJobDropped. HeadlessBackend turns
 * those hooks into Record.printJobs. It answers message boxes from the queue in Record.answers,
 * and it hands waiting for input to the Script once nothing is left to handle.
 */
#include "platform/ui/headless/headless.h"

#include <memory>

namespace ui::headless {
namespace {

// The low four bits hold the box's button kind; the other flag bits are ignored by the helpers
// below.
constexpr unsigned kButtonsMask = 0x0F;

// Integer fifths split the height, so 16 gives descent 3 and ascent 13, and 50 gives descent 10
// and ascent 40.
TEXTMETRIC metricsOf(int width, int height) {
  TEXTMETRIC tm;
  tm.tmHeight = height;
  tm.tmAscent = height - height / 5;
  tm.tmDescent = height / 5;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = width;
  tm.tmMaxCharWidth = width;
  return tm;
}

// Every printer prints into the backend's print hooks, with the fixed
// printer measures.
class HookedJob final : public ui::PrintJob {
 public:
  explicit HookedJob(QuietBackend& backend) : backend_(backend) {}
  // A job destroyed before finish() is reported as dropped, so a print that gives up midway leaves
  // no job in the record.
  ~HookedJob() override {
    if (!finished_) backend_.printJobDropped();
  }
  HookedJob(const HookedJob&) = delete;
  HookedJob& operator=(const HookedJob&) = delete;

  bool page(const std::vector<DrawOp>& drawing, std::string*) override {
    backend_.printPage(drawing);
    return true;
  }
  // finished_ is set before the hook so the destructor does not also report a drop.
  bool finish(std::string*) override {
    finished_ = true;
    backend_.printJobEnded();
    return true;
  }

 private:
  QuietBackend& backend_;
  bool finished_ = false;
};

class HookedPrinter final : public Printer {
 public:
  explicit HookedPrinter(QuietBackend& backend) : backend_(backend) {}
  SIZE pageSize() override { return backend_.printerPageSize(); }
  TEXTMETRIC fontMetrics() override { return backend_.printerFontMetrics(); }
  int textWidth(std::string_view text) override { return backend_.printerTextWidth(text); }
  // The job keeps a reference to the backend, so the backend must outlive every printer and job it
  // hands out.
  std::unique_ptr<ui::PrintJob> start(const std::string& name, std::string*) override {
    backend_.printJobStarted(name);
    return std::make_unique<HookedJob>(backend_);
  }

 private:
  QuietBackend& backend_;
};

}  // namespace

// For example, MB_YESNOCANCEL gives IDYES, and MB_OKCANCEL falls to the default and gives IDOK.
int DefaultButton(unsigned flags) {
  switch (flags & kButtonsMask) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

// Any kind not listed here, MB_OK included, counts as having only the OK button.
bool HasButton(unsigned flags, int button) {
  switch (flags & kButtonsMask) {
    case MB_OKCANCEL:
      return button == IDOK || button == IDCANCEL;
    case MB_YESNO:
      return button == IDYES || button == IDNO;
    case MB_YESNOCANCEL:
      return button == IDYES || button == IDNO || button == IDCANCEL;
    default:
      return button == IDOK;
  }
}

std::string_view ButtonName(int button) {
  switch (button) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "";
  }
}

// The match is exact and case-sensitive, so "ok" gives 0; "" also gives 0, since none of the four
// buttons has an empty name.
int ButtonFromName(std::string_view name) {
  for (int button : {IDOK, IDCANCEL, IDYES, IDNO}) {
    if (ButtonName(button) == name) return button;
  }
  return 0;
}

// The order is fixed whatever the flags, so MB_YESNOCANCEL gives "Yes, No, Cancel" and MB_OKCANCEL
// gives "OK, Cancel".
std::string ButtonList(unsigned flags) {
  std::string list;
  for (int button : {IDYES, IDNO, IDOK, IDCANCEL}) {
    if (!HasButton(flags, button)) continue;
    if (!list.empty()) list += ", ";
    list += ButtonName(button);
  }
  return list;
}

std::tm MakeLocalTime(int month, int day, int year) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // timegm fills in the weekday and the day of the year without looking at
  // the machine's time zone.
  std::time_t t = timegm(&tm);
  std::tm out{};
  // Reading the time back normalizes out-of-range input, so month 1, day 32 comes out as February
  // 1.
  gmtime_r(&t, &out);
  // UTC has no daylight time, so the result never claims it.
  out.tm_isdst = 0;
  return out;
}

HeadlessBackend::HeadlessBackend(Script& script, Record& record, std::tm today)
    : script_(script), record_(record), today_(today) {}

// While QueueEmpty() is false the call returns without running scenario lines, so already-queued
// input is handled first.
void HeadlessBackend::waitForInput() {
  keepMainClientSize();
  if (!QueueEmpty()) return;
  script_.waitForInput();
}

// The model is expected to give the main window a 940 x 640 client area for
// the frame the program asks for; should it come out otherwise, the first
// wait for input sets it, as a window manager would.
void HeadlessBackend::keepMainClientSize() {
  // The size is enforced at most once: on the first wait that finds the main window visible, or
  // never if noteResized came first.
  if (resized_) return;
  const Window* main = FindWindow(MainWindow());
  // A missing or hidden main window leaves resized_ unset, so a later wait tries again.
  if (main == nullptr || !main->visible) return;
  resized_ = true;
  if (main->client.cx == kMainClientWidth && main->client.cy == kMainClientHeight) return;
  UserResize(main->hwnd, kMainClientWidth, kMainClientHeight);
}

// Queued answers go one per box, oldest first; with none queued, the box takes its default button.
// A misfit never returns, so its answer is never recorded.
int HeadlessBackend::messageBox(HWND, const std::string& text, const std::string& caption, unsigned flags) {
  ShownBox box{caption, text, flags, DefaultButton(flags)};
  if (!record_.answers.empty()) {
    const QueuedAnswer answer = record_.answers.front();
    record_.answers.pop_front();
    if (!HasButton(flags, answer.button)) script_.answerMisfit(answer, box);
    box.answer = answer.button;
  }
  record_.boxes.push_back(box);
  return box.answer;
}

void HeadlessBackend::cursorChanged(bool wait) { record_.waitCursor = wait; }

void HeadlessBackend::beep() { ++record_.beeps; }

void HeadlessBackend::help(const std::string& file, unsigned command, const std::string& key) {
  record_.help.push_back({file, command, key});
}

void HeadlessBackend::clipboard(const std::string& text) { record_.clipboard = text; }

TEXTMETRIC QuietBackend::fontMetrics(const FontSpec&) { return metricsOf(kCharWidth, kCharHeight); }

int QuietBackend::textWidth(const FontSpec&, std::string_view text) {
  return kCharWidth * static_cast<int>(text.size());
}

SIZE QuietBackend::screenSize() { return {kScreenWidth, kScreenHeight}; }

int QuietBackend::menuBarHeight() { return kMenuBarHeight; }

std::tm QuietBackend::localTime() { return MakeLocalTime(12, 1, 92); }

std::tm HeadlessBackend::localTime() { return today_; }

std::unique_ptr<Printer> QuietBackend::printer(const PrinterRequest&, std::string*) {
  return std::make_unique<HookedPrinter>(*this);
}

void HeadlessBackend::printJobStarted(const std::string& name) { record_.printJobs.push_back({name, {}, false}); }

void HeadlessBackend::printPage(const std::vector<DrawOp>& drawing) {
  // A page that arrives with no job under way opens an unnamed one, so it is neither lost nor
  // added to an ended job.
  if (record_.printJobs.empty() || record_.printJobs.back().ended) printJobStarted("");
  PrintedPage page;
  for (const DrawOp& op : drawing) {
    // Only text operations are kept, each placed at its rectangle's top-left corner; all other
    // drawing is dropped.
    if (op.kind == DrawOp::Kind::Text) page.texts.push_back({op.rect.left, op.rect.top, op.text});
  }
  record_.printJobs.back().pages.push_back(std::move(page));
}

void HeadlessBackend::printJobEnded() {
  if (!record_.printJobs.empty()) record_.printJobs.back().ended = true;
}

// Nothing of a dropped job came out of the printer.
void HeadlessBackend::printJobDropped() {
  // Only the latest job is removed, and only while it is unended; an ended job stays in the
  // record.
  if (!record_.printJobs.empty() && !record_.printJobs.back().ended) record_.printJobs.pop_back();
}

SIZE QuietBackend::printerPageSize() const { return {kPageWidth, kPageHeight}; }

TEXTMETRIC QuietBackend::printerFontMetrics() const { return metricsOf(kPrinterCharWidth, kPrinterCharHeight); }

// For example, "Hello" is 5 × 25 = 125 printer units wide, against 5 × 8 = 40 on screen.
int QuietBackend::printerTextWidth(std::string_view text) const {
  return kPrinterCharWidth * static_cast<int>(text.size());
}

}  // namespace ui::headless
