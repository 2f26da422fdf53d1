#include "platform/ui/qt/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace ui::qt {
namespace {

// The smallest pixel height at which the "System" face stays easy to read.
constexpr int kSystemMinPixels = 12;

bool sameFace(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Old face names ask for a kind of font more than for a family; the style
// hint lets fontconfig pick one this machine has.
QFont::StyleHint hintFor(std::string_view face) {
  for (std::string_view mono : {"Courier", "Courier New", "Terminal", "Fixedsys"}) {
    if (sameFace(face, mono)) return QFont::TypeWriter;
  }
  for (std::string_view serif : {"Tms Rmn", "Times", "Times New Roman", "Roman"}) {
    if (sameFace(face, serif)) return QFont::Serif;
  }
  return QFont::SansSerif;
}

QFont makeFont(const FontSpec& spec) {
  QFont font = QApplication::font();
  if (sameFace(spec.face, "System")) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    const int appPixels = QFontInfo(QApplication::font()).pixelSize();
    font.setPixelSize(std::max(kSystemMinPixels, spec.height > 0 ? spec.height : appPixels));
  } else {
    if (!spec.face.empty()) {
      font.setFamily(ToQ(spec.face));
      font.setStyleHint(hintFor(spec.face));
    }
    if (spec.height > 0) font.setPixelSize(spec.height);
  }
  if (spec.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
  font.setItalic(spec.italic);
  return font;
}

using FontKey = std::tuple<std::string, int, int, bool>;

// Emptied before the application object goes: a font must not outlive it.
std::map<FontKey, QFont>& cache() {
  static std::map<FontKey, QFont> fonts;
  return fonts;
}

// The layer asks for a font's measures with every text it draws.
std::map<FontKey, TEXTMETRIC>& measures() {
  static std::map<FontKey, TEXTMETRIC> metrics;
  return metrics;
}

}  // namespace

QFont FontOf(const FontSpec& spec) {
  const FontKey key{spec.face, spec.height, spec.weight, spec.italic};
  auto found = cache().find(key);
  if (found == cache().end()) found = cache().emplace(key, makeFont(spec)).first;
  return found->second;
}

void ForgetFonts() {
  cache().clear();
  measures().clear();
}

QFont FixedPitchFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setKerning(false);
  if (QFontInfo(font).fixedPitch()) return font;
  // The desktop's monospace choice may be a face with a few wide glyphs,
  // which Qt does not count as fixed pitch; a face that is goes first.
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
      font.setFamily(family);
      break;
    }
  }
  return font;
}

QFont FixedPitchLike(const QFont& base) {
  QFont font = FixedPitchFont();
  font.setPixelSize(std::max(1, QFontInfo(base).pixelSize()));
  return font;
}

TEXTMETRIC MetricsOf(const FontSpec& spec) {
  const FontKey key{spec.face, spec.height, spec.weight, spec.italic};
  if (const auto found = measures().find(key); found != measures().end()) return found->second;
  const QFontMetrics metrics(FontOf(spec));
  TEXTMETRIC tm;
  tm.tmHeight = metrics.height();
  tm.tmAscent = metrics.ascent();
  tm.tmDescent = metrics.descent();
  tm.tmExternalLeading = std::max(0, metrics.leading());
  // The width of the alphabet, as dialog units are reckoned, rather than the
  // font's own average: it is what makes a template's text fit its controls.
  const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  tm.tmAveCharWidth = (alphabet / 26 + 1) / 2;
  tm.tmMaxCharWidth = metrics.maxWidth();
  measures().emplace(key, tm);
  return tm;
}

int WidthOf(const FontSpec& spec, std::string_view text) {
  return QFontMetrics(FontOf(spec)).horizontalAdvance(ToQ(text));
}

QPixmap IconPixmap(std::string_view name) {
  const Icon* icon = FindIcon(name);
  if (icon == nullptr || icon->width <= 0 || icon->height <= 0) return {};
  const auto pixelCount = static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height);
  if (icon->pixels.size() < pixelCount) return {};
  // 0xAARRGGBB row by row is exactly QImage's ARGB32 layout.
  QImage image(icon->width, icon->height, QImage::Format_ARGB32);
  for (int y = 0; y < icon->height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const std::uint32_t* from = icon->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(icon->width);
    std::copy(from, from + icon->width, line);
  }
  return QPixmap::fromImage(image);
}

}  // namespace ui::qt
