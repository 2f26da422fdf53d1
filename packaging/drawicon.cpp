// vantory-drawicon FOLDER NAME: draws the desktop icon, the program's own
// "VtyIcon" (a blue cheque with a green tick, app/resources/resources.cpp)
// at any size: FOLDER/hicolor/scalable/apps/NAME.svg and
// FOLDER/hicolor/NxN/apps/NAME.png for the sizes a desktop asks for.
//
// The shapes are declared once, on the 32-unit grid of the program's icon,
// and both the SVG and the rasteriser read them. PNGs are written without
// compression (stored deflate blocks), so that nothing beyond the standard
// library is needed.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Colour {
  std::uint8_t r, g, b;
  // Formats as "#rrggbb" in lowercase; those seven characters and the terminator fill text[8]
  // exactly.
  std::string hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
  }
};

constexpr Colour kEdge{0x1f, 0x3f, 0x7f};
constexpr Colour kPaper{0xdd, 0xee, 0xff};
constexpr Colour kInk{0x5f, 0x7f, 0xaf};
constexpr Colour kTick{0x1e, 0x9e, 0x3e};

struct Rect {
  double x0, y0, x1, y1;
  // Half-open: points on x1 or y1 lie outside, so kLines[0] {5, 11, 13, 12} covers 5 <= x < 13 and
  // one grid unit of height, 11 <= y < 12.
  bool contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The cheque with its edge, the payee and signature lines, and the tick,
// painted in this order.
constexpr Rect kCheque{1, 7, 31, 26};
// The raster paints a band this wide just inside the cheque in kEdge; the SVG centres a stroke of
// this width on an outline inset by half of it, covering the same band.
constexpr double kEdgeWidth = 1;
constexpr std::array<Rect, 2> kLines{{{5, 11, 13, 12}, {5, 21, 21, 22}}};
// The last point lies above the cheque's top (4.5 < 7), so the tick reaches into space that is
// otherwise transparent.
constexpr std::array<std::array<double, 2>, 3> kTickPoints{{{5.5, 15.5}, {12.5, 22.5}, {28.5, 4.5}}};
constexpr double kTickWidth = 3;

// t projects the point onto the line through a and b; clamping it to [0, 1] measures from the
// nearer end past either end, which rounds the tick like the SVG's round caps and joins. For (4,
// 15.5) and the first segment, t = -10.5 / 98 clamps to 0 and the distance is 1.5, exactly half
// kTickWidth, so the point is painted.
double segmentDistance(double px, double py, const std::array<double, 2>& a, const std::array<double, 2>& b) {
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  double t = ((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

// The colour at a point of the grid; false where the icon is transparent.
bool paint(double x, double y, Colour* out) {
  // Only the cheque and the tick make a point opaque; both lines lie inside the cheque and only
  // recolour it. Later shapes overwrite earlier ones.
  bool painted = false;
  if (kCheque.contains(x, y)) {
    const Rect inner{kCheque.x0 + kEdgeWidth, kCheque.y0 + kEdgeWidth, kCheque.x1 - kEdgeWidth,
                     kCheque.y1 - kEdgeWidth};
    *out = inner.contains(x, y) ? kPaper : kEdge;
    painted = true;
  }
  for (const Rect& line : kLines) {
    if (line.contains(x, y)) *out = kInk;
  }
  for (size_t i = 0; i + 1 < kTickPoints.size(); ++i) {
    if (segmentDistance(x, y, kTickPoints[i], kTickPoints[i + 1]) <= kTickWidth / 2) {
      *out = kTick;
      painted = true;
    }
  }
  return painted;
}

// Same shapes, with the 32-unit grid as viewBox, shown at 256 pixels; %g drops needless decimals,
// so the inset cheque becomes x="1.5" width="29".
std::string svg() {
  auto rect = [](const Rect& r, const std::string& attrs) {
    char text[160];
    std::snprintf(text, sizeof text, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" %s/>\n", r.x0, r.y0,
                  r.x1 - r.x0, r.y1 - r.y0, attrs.c_str());
    return std::string(text);
  };
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n";
  const double h = kEdgeWidth / 2;
  char edgeWidth[16];
  std::snprintf(edgeWidth, sizeof edgeWidth, "%g", kEdgeWidth);
  out += rect({kCheque.x0 + h, kCheque.y0 + h, kCheque.x1 - h, kCheque.y1 - h},
              "fill=\"" + kPaper.hex() + "\" stroke=\"" + kEdge.hex() + "\" stroke-width=\"" + edgeWidth + "\"");
  for (const Rect& line : kLines) out += rect(line, "fill=\"" + kInk.hex() + "\" stroke=\"none\"");
  out += "  <polyline points=\"";
  // Points are joined by single spaces: "5.5,15.5 12.5,22.5 28.5,4.5".
  for (size_t i = 0; i < kTickPoints.size(); ++i) {
    char point[40];
    std::snprintf(point, sizeof point, "%s%g,%g", i > 0 ? " " : "", kTickPoints[i][0], kTickPoints[i][1]);
    out += point;
  }
  char width[16];
  std::snprintf(width, sizeof width, "%g", kTickWidth);
  out += "\" fill=\"none\" stroke=\"" + kTick.hex() + "\" stroke-width=\"" + width +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n</svg>\n";
  return out;
}

// RGBA rows, each pixel the average of a grid of samples.
std::vector<std::uint8_t> raster(int size) {
  // 64 samples per pixel, each at the centre of its sub-cell; at size 16, scale is 2 and pixel 0's
  // first sample falls at (0.125, 0.125).
  constexpr int kSamples = 8;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  const double scale = 32.0 / size;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Colour c{};
          if (!paint((px + (sx + 0.5) / kSamples) * scale, (py + (sy + 0.5) / kSamples) * scale, &c)) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      }
      std::uint8_t* p = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      // Colour averages the painted samples only, so edge pixels keep their shape's colour rather
      // than fading toward black; unpainted pixels keep the vector's zeros.
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(std::lround(r / a));
        p[1] = static_cast<std::uint8_t>(std::lround(g / a));
        p[2] = static_cast<std::uint8_t>(std::lround(b / a));
      }
      // Alpha is coverage: 32 of 64 samples gives lround(127.5) = 128.
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / (kSamples * kSamples)));
    }
  }
  return pixels;
}

// Bitwise CRC-32 as PNG uses it, inverted in and out; 0u - (crc & 1) is all ones only when the low
// bit is set, choosing whether the polynomial is XORed in.
std::uint32_t crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data only; the CRC covers the four type letters and the data, and type's
// terminator is never copied.
void chunk(std::vector<std::uint8_t>* out, const char type[5], const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out->insert(out->end(), body.begin(), body.end());
  put32(out, crc32(body.data(), body.size()));
}

std::vector<std::uint8_t> png(int size) {
  const std::vector<std::uint8_t> pixels = raster(size);
  std::vector<std::uint8_t> rows;  // each row led by filter type 0
  const size_t stride = static_cast<size_t>(size) * 4;
  for (int y = 0; y < size; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y * stride),
                pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
  }
  // zlib stream of stored blocks.
  std::vector<std::uint8_t> z{0x78, 0x01};
  // Each stored block holds at most 65535 bytes after a header byte, set to 1 on the last block,
  // and LEN and NLEN, little-endian. At size 256 the rows are 256 * 1025 = 262400 bytes: four full
  // blocks and a last of 260. The at == 0 test still gives an empty stream one final block.
  for (size_t at = 0; at < rows.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, rows.size() - at);
    const bool last = at + n == rows.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xff));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xff));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
    z.insert(z.end(), rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  // Adler-32 of the uncompressed rows, appended big-endian after the blocks as zlib requires.
  std::uint32_t s1 = 1, s2 = 0;
  for (std::uint8_t byte : rows) {
    s1 = (s1 + byte) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  put32(&z, (s2 << 16) | s1);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(&header, static_cast<std::uint32_t>(size));
  put32(&header, static_cast<std::uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  chunk(&out, "IHDR", header);
  chunk(&out, "IDAT", z);
  chunk(&out, "IEND", {});
  return out;
}

bool write(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  // No error is reported here; if the folders cannot be made, opening fails and the flush below
  // returns false.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: vantory-drawicon FOLDER NAME\n", stderr);
    return 2;
  }
  const fs::path hicolor = fs::path(argv[1]) / "hicolor";
  const std::string icon = argv[2];
  bool ok = write(hicolor / "scalable/apps" / (icon + ".svg"), svg());
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::vector<std::uint8_t> bytes = png(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    // write is called before && ok so each size is still tried after an earlier failure.
    ok = write(hicolor / name / "apps" / (icon + ".png"), std::string(bytes.begin(), bytes.end())) && ok;
  }
  if (!ok) std::fprintf(stderr, "vantory-drawicon: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
