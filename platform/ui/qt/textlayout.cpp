/*
 * Qt-free text helpers. TabRuns walks the text tab by tab: it keeps a pen measured from the tab
 * origin, measures each piece with the caller's width function and asks nextStop where the
 * following piece starts. HelpAnchor and LabelText are independent character-by-character rewrites
 * of a string.
 */
#include "platform/ui/qt/textlayout.h"

#include <cctype>

namespace ui::qt {
namespace {

// Returns the first stop in list order that lies strictly past pen, else the next multiple of
// step. With step 8, pen 10 gives 16 and pen 16 gives 24. A defaultStep of zero or less is taken
// as 1.
long long nextStop(long long pen, const std::vector<int>& stops, int defaultStep) {
  for (int stop : stops) {
    if (stop > pen) return stop;
  }
  const long long step = defaultStep > 0 ? defaultStep : 1;
  // The division rounds toward minus infinity, so a pen left of the origin still finds the
  // origin's multiples. With pen -5 and step 8, below is -1 and the stop is 0.
  const long long below = pen >= 0 ? pen / step : -((-pen + step - 1) / step);  // rounded down
  return (below + 1) * step;
}

}  // namespace

std::vector<TextRun> TabRuns(std::string_view text, const std::vector<int>& stops, int defaultStep,
                             const WidthFunction& width, int origin) {
  std::vector<TextRun> runs;
  // The pen counts from the origin; runs are placed from the left edge.
  const long long start = -static_cast<long long>(origin);
  long long pen = start;
  for (;;) {
    const std::size_t tab = text.find('\t');
    const std::string_view piece = text.substr(0, tab);
    // The pen starts at -origin, so pen - start is the pen plus origin. With origin 10, the first
    // run sits at x = 0.
    if (!piece.empty()) runs.push_back({static_cast<int>(pen - start), piece});
    if (tab == std::string_view::npos) break;
    // An empty piece adds no width, so consecutive tabs each advance to the next stop.
    pen = nextStop(pen + (piece.empty() ? 0 : width(piece)), stops, defaultStep);
    text.remove_prefix(tab + 1);
  }
  return runs;
}

std::string HelpAnchor(std::string_view key) {
  std::string anchor;
  anchor.reserve(key.size());
  for (unsigned char c : key) {
    anchor += std::isalnum(c) != 0 ? static_cast<char>(std::toupper(c)) : '_';
  }
  return anchor;
}

std::string LabelText(std::string_view text, char* mnemonic) {
  std::string shown;
  if (mnemonic != nullptr) *mnemonic = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
      continue;
    }
    if (i + 1 == text.size()) break;  // a lone '&' at the end shows nothing
    ++i;
    // Only the first marked character is kept as the access key; "&&" shows '&' and marks nothing.
    if (text[i] != '&' && mnemonic != nullptr && *mnemonic == 0) *mnemonic = text[i];
    shown += text[i];
  }
  return shown;
}

}  // namespace ui::qt
