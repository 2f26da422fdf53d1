#include "platform/ui/qt/printing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <utility>

#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/mainview.h"
#include "platform/ui/qt/textlayout.h"

namespace ui::qt {
namespace {

// About 10 points: the cell's height with room between the lines.
constexpr int kFontPixels = 41;
// A PDF has no edge a printer cannot reach; this much of a margin keeps
// the page looking as a printer would print it.
constexpr qreal kPdfMarginInches = 0.25;

int characters(std::string_view text) {
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

TEXTMETRIC cellMetrics() {
  TEXTMETRIC tm;
  tm.tmHeight = kPrinterLineHeight;
  tm.tmAscent = kPrinterLineHeight * 4 / 5;
  tm.tmDescent = kPrinterLineHeight - tm.tmAscent;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = kPrinterCharWidth;
  tm.tmMaxCharWidth = kPrinterCharWidth;
  return tm;
}

// The fixed-pitch font on device, its advance evened out to the cell.
QFont cellFont(QPaintDevice* device) {
  QFont font = FixedPitchFont();
  font.setHintingPreference(QFont::PreferNoHinting);  // a PDF places glyphs by their exact advance
  font.setPixelSize(kFontPixels);
  // Letter spacing counts in units of the device's own choosing: measure
  // one unit's worth, then spread what the cell lacks.
  constexpr int kSample = 10;
  const QString sample(kSample, QLatin1Char('M'));
  const qreal plain = QFontMetricsF(font, device).horizontalAdvance(sample) / kSample;
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  const qreal perUnit = QFontMetricsF(font, device).horizontalAdvance(sample) / kSample - plain;
  font.setLetterSpacing(QFont::AbsoluteSpacing, perUnit > 0 ? (kPrinterCharWidth - plain) / perUnit : 0);
  return font;
}

void paintPage(QPainter& painter, const std::vector<DrawOp>& drawing, const QFont& font) {
  const int baseline = cellMetrics().tmAscent;
  const auto width = [](std::string_view piece) { return kPrinterCharWidth * characters(piece); };
  painter.setFont(font);
  for (const DrawOp& op : drawing) {
    if (op.kind != DrawOp::Kind::Text) {
      DrawShape(painter, op);
      continue;
    }
    if (op.opaque) {
      painter.fillRect(QRect(QPoint(op.rect.left, op.rect.top), QPoint(op.rect.right - 1, op.rect.bottom - 1)),
                       ColorOf(op.background));
    }
    painter.setPen(ColorOf(op.color));
    for (const TextRun& run : TabRuns(op.text, op.tabs, 8 * kPrinterCharWidth, width, op.tabOrigin)) {
      painter.drawText(QPointF(op.rect.left + run.x, op.rect.top + baseline), ToQ(run.text));
    }
  }
}

// A job on any paint device: the painter starts with the first page, so
// that a job without pages prints nothing.
class PaintedJob : public PrintJob {
 public:
  bool page(const std::vector<DrawOp>& drawing, std::string* error) override {
    if (!painter_.isActive()) {
      if (!painter_.begin(device())) {
        *error = refusal();
        return false;
      }
      font_ = cellFont(device());
    } else if (!newPage()) {
      *error = refusal();
      return false;
    }
    paintPage(painter_, drawing, font_);
    return true;
  }

 protected:
  virtual QPaintDevice* device() = 0;
  virtual bool newPage() = 0;
  virtual std::string refusal() = 0;
  // Ends the painting; whether there was any.
  bool endPainting() { return painter_.isActive() && painter_.end(); }
  bool painted() const { return painter_.isActive(); }

 private:
  QPainter painter_;
  QFont font_;
};

// The PDF goes to a temporary file beside its place, and takes that place
// only when the job is finished: a job dropped, or a program that dies
// halfway, leaves whatever file was there before.
class PdfJob final : public PaintedJob {
 public:
  PdfJob(const std::filesystem::path& file, const std::string& name) : path_(file.string()), file_(ToQ(path_)) {
    name_ = ToQ(name);
  }
  ~PdfJob() override {
    endPainting();
    writer_.reset();
    if (!committed_) file_.cancelWriting();
  }
  PdfJob(const PdfJob&) = delete;
  PdfJob& operator=(const PdfJob&) = delete;

  bool open(std::string* error) {
    if (!file_.open(QIODevice::WriteOnly)) {
      *error = refusal();
      return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(kPrinterDpi);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches, kPdfMarginInches),
                                       QPageLayout::Inch));
    writer_->setTitle(name_);
    writer_->setCreator(QStringLiteral("Vantory"));
    return true;
  }

  bool finish(std::string* error) override {
    if (!painted()) return true;  // no page: no file
    if (!endPainting() || !file_.commit()) {
      *error = refusal();
      return false;
    }
    committed_ = true;
    return true;
  }

 protected:
  QPaintDevice* device() override { return writer_.get(); }
  bool newPage() override { return writer_->newPage(); }
  std::string refusal() override {
    const QString why = file_.errorString();
    return "Cannot write " + path_ + (why.isEmpty() ? std::string(".") : ": " + FromQ(why) + ".");
  }

 private:
  std::string path_;
  QString name_;
  QSaveFile file_;
  std::unique_ptr<QPdfWriter> writer_;
  bool committed_ = false;
};

// The system spools what QPrinter made only when painting ends, so a job
// dropped before is aborted and prints nothing.
class SystemJob final : public PaintedJob {
 public:
  SystemJob(const QPrinterInfo& info, const std::string& name) : printer_(info, QPrinter::HighResolution) {
    printer_.setResolution(kPrinterDpi);
    printer_.setFullPage(false);
    printer_.setDocName(ToQ(name));
    printer_.setCreator(QStringLiteral("Vantory"));
  }
  ~SystemJob() override {
    if (!finished_ && painted()) printer_.abort();
    endPainting();
  }
  SystemJob(const SystemJob&) = delete;
  SystemJob& operator=(const SystemJob&) = delete;

  bool finish(std::string* error) override {
    finished_ = true;
    if (!painted()) return true;
    if (!endPainting() || printer_.printerState() == QPrinter::Error) {
      *error = refusal();
      return false;
    }
    return true;
  }

 protected:
  QPaintDevice* device() override { return &printer_; }
  bool newPage() override { return printer_.newPage(); }
  std::string refusal() override { return "The printer " + FromQ(printer_.printerName()) + " cannot print."; }

 private:
  QPrinter printer_;
  bool finished_ = false;
};

class QtPrinter final : public Printer {
 public:
  QtPrinter(PrinterRequest request, QPrinterInfo info, SIZE page) : request_(std::move(request)), info_(std::move(info)), page_(page) {}

  SIZE pageSize() override { return page_; }
  TEXTMETRIC fontMetrics() override { return cellMetrics(); }
  int textWidth(std::string_view text) override { return kPrinterCharWidth * characters(text); }

  std::unique_ptr<PrintJob> start(const std::string& name, std::string* error) override {
    if (request_.file.empty()) return std::make_unique<SystemJob>(info_, name);
    auto job = std::make_unique<PdfJob>(request_.file, name);
    if (!job->open(error)) return nullptr;
    return job;
  }

 private:
  PrinterRequest request_;
  QPrinterInfo info_;
  SIZE page_;
};

SIZE sheetOf(const QPageSize& size) {
  const QSize pixels = size.sizePixels(kPrinterDpi);
  return SIZE{pixels.width(), pixels.height()};
}

}  // namespace

std::unique_ptr<Printer> MakePrinter(const PrinterRequest& request, std::string* error) {
  if (!request.file.empty()) return std::make_unique<QtPrinter>(request, QPrinterInfo(), sheetOf(QPageSize(QPageSize::Letter)));
  const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(request.device));
  if (info.isNull()) {
    *error = "There is no printer called " + request.device + ".";
    return nullptr;
  }
  return std::make_unique<QtPrinter>(request, info, sheetOf(info.defaultPageSize()));
}

}  // namespace ui::qt
