// Text helpers of the Qt backend that need no Qt: where the pieces of a
// tabbed text go, how a help key becomes an anchor, and how a label's access
// key is read. Kept apart so that tests exercise them without a display.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::qt {

struct TextRun {
  int x = 0;              // pixels from the text's left edge
  std::string_view text;  // a piece of the text without tabs
};

using WidthFunction = std::function<int(std::string_view)>;

// Splits text at its tabs, as the layer measures a tabbed text: a tab moves
// to the first stop past the pen; with no stops, or past the last, to the
// next multiple of defaultStep. Stops and steps count from the tab origin,
// origin pixels right of the text's left edge.
std::vector<TextRun> TabRuns(std::string_view text, const std::vector<int>& stops, int defaultStep,
                             const WidthFunction& width, int origin = 0);

// The anchor of a help topic: the key in upper case with every character
// that is not a letter or digit made '_' ("WHAT'S NEW" -> "WHAT_S_NEW").
std::string HelpAnchor(std::string_view key);

// A label's text as shown: "&&" is one '&', a single '&' marks the next
// character as the access key and is dropped. mnemonic gets that character
// (0 when there is none).
std::string LabelText(std::string_view text, char* mnemonic = nullptr);

}  // namespace ui::qt
