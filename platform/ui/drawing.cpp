// Drawing surfaces. Each window keeps the drawing calls that are still
// visible on its client area: a fill, and an opaque text, remove what lies
// wholly under them, so "a text drawn and not erased since" is exactly a Text
// op of the surface. What lies outside the client area counts as covered,
// so a text running past the right edge still goes when the client area is
// filled. Also the invalid rectangle behind WM_PAINT, the drawing objects,
// and the scroll bar.
#include "platform/ui/state.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace ui {
namespace detail {
namespace {

// Every rectangle that comes in passes here: ordered, and within bounds.
RECT normalized(const RECT& r) {
  // Each coordinate is clamped first and then the corners are ordered, so {10,5,2,1} becomes
  // {2,1,10,5}.
  const int left = clampCoordinate(r.left);
  const int right = clampCoordinate(r.right);
  const int top = clampCoordinate(r.top);
  const int bottom = clampCoordinate(r.bottom);
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The result is inverted when a and b do not meet: {0,0,5,5} and {8,8,9,9} give {8,8,5,5}. Callers
// test hasArea instead of assuming order.
RECT intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool hasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

bool within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Keeps the order of the corners: a line's are its two ends.
RECT shifted(const RECT& r, int dx, int dy) {
  return RECT{clampCoordinate(r.left + dx), clampCoordinate(r.top + dy), clampCoordinate(r.right + dx),
              clampCoordinate(r.bottom + dy)};
}

// The smallest rectangle holding both, so two distant rectangles also take in the gap between
// them.
RECT unionOf(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Client coordinates start at 0,0, and the size comes from the client cx and cy.
RECT clientRect(const WindowRecord& rec) { return RECT{0, 0, rec.data.client.cx, rec.data.client.cy}; }

// The pixels an op touches; a line is one pixel wide.
RECT extentOf(const DrawOp& op) {
  const RECT r = normalized(op.rect);
  // A line's rectangle holds its two end points, so its extent adds one pixel right and below. A
  // line from (2,3) to (2,9) touches {2,3,3,10}; normalizing first makes reversed ends work too.
  if (op.kind == DrawOp::Kind::Line) return RECT{r.left, r.top, r.right + 1, r.bottom + 1};
  return r;
}

bool visibleIn(const DrawOp& op, const RECT& client) { return hasArea(intersection(extentOf(op), client)); }

// Whether what shows of op lies wholly inside area.
bool coveredBy(const DrawOp& op, const RECT& area, const RECT& client) {
  // An op with nothing on the client counts as covered by any area, so it is always removable.
  const RECT shown = intersection(extentOf(op), client);
  return !hasArea(shown) || within(shown, area);
}

// Every drawn property is compared. Drawing an identical op again replaces the older copy instead
// of stacking a duplicate, while any change of colour, font or tabs keeps both.
bool sameOp(const DrawOp& a, const DrawOp& b) {
  return a.kind == b.kind && a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom && a.color == b.color && a.background == b.background && a.opaque == b.opaque &&
         a.text == b.text && a.tabs == b.tabs && a.tabOrigin == b.tabOrigin && a.font.face == b.font.face && a.font.height == b.font.height &&
         a.font.weight == b.font.weight && a.font.italic == b.font.italic;
}

// Appends op; when it paints its whole box (a fill, an opaque text) what
// lies under it goes. Ops that show nowhere are not kept.
void addOp(HWND window, DrawOp op, bool coversBox) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return;
  const RECT client = clientRect(*rec);
  // An op entirely off the client is dropped before anything is erased.
  if (!visibleIn(op, client)) return;
  auto& surface = rec->data.surface;
  const RECT area = intersection(extentOf(op), client);
  // An identical older op always goes. When the new op covers its box, so does every op whose
  // visible part lies wholly inside the new op's visible part. With client width 120, a fill
  // {0,0,100,20} removes a text at {10,2,60,18} but keeps one at {90,2,140,18}.
  surface.erase(
      std::remove_if(surface.begin(), surface.end(),
                     [&](const DrawOp& old) { return sameOp(old, op) || (coversBox && coveredBy(old, area, client)); }),
      surface.end());
  // Appended last, so the surface stays in drawing order with the newest op on top.
  surface.push_back(std::move(op));
  // The backend hears only the changed area, clipped to the client.
  if (backend() != nullptr) backend()->surfaceChanged(window, area);
}

// What a DC measures with: a printer's one font, else the selected font.
TEXTMETRIC metricsFor(const DcRecord& dc) {
  // A printer measures with its own one font, whatever font the DC has selected.
  return dc.printer != nullptr ? dc.printer->fontMetrics() : metricsOf(dc.fontSpec);
}

int widthFor(const DcRecord& dc, std::string_view text) {
  return dc.printer != nullptr ? clampSize(dc.printer->textWidth(text)) : textWidth(dc.fontSpec, text);
}

// A window's DC draws on its surface; a printer's on the page of its job.
void draw(HDC dc, const DcRecord& rec, DrawOp op, bool coversBox) {
  // A DC without a printer draws through addOp, which drops the op when its window has no record.
  if (rec.printer == nullptr) {
    addOp(rec.window, std::move(op), coversBox);
    return;
  }
  const auto it = model().printers.find(dc);
  // Printer ops are kept only while a job is running and are otherwise dropped. Page ops are
  // neither clipped nor deduplicated.
  if (it != model().printers.end() && it->second.job != nullptr) it->second.page.push_back(std::move(op));
}

// Created on first use with a default FontSpec and reused afterwards. isStock then keeps
// DeleteObject from removing it.
HFONT stockFont() {
  Model& m = model();
  if (m.stockFont == 0) {
    m.stockFont = newHandle();
    m.fonts.emplace(m.stockFont, FontSpec{});
  }
  return m.stockFont;
}

bool isStock(std::uint32_t object) {
  const Model& m = model();
  if (object != 0 && object == m.stockFont) return true;
  return std::any_of(m.stockBrushes.begin(), m.stockBrushes.end(),
                     [object](const auto& e) { return e.second == object; });
}

HDC newDc(HWND window) {
  const HDC dc = newHandle();
  // Each new DC starts with the stock font and the white stock brush.
  DcRecord rec;
  rec.window = window;
  rec.font = stockFont();
  rec.brush = GetStockBrush(WHITE_BRUSH);
  model().dcs.emplace(dc, rec);
  return dc;
}

DrawOp textOp(const DcRecord& dc, int x, int y, std::string text, int width) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  const int left = clampCoordinate(x);
  const int top = clampCoordinate(y);
  // The box starts at the clamped origin, is width wide and one tmHeight high. Callers pass the
  // width they measured.
  op.rect = RECT{left, top, left + clampSize(width), top + clampSize(metricsFor(dc).tmHeight)};
  op.color = dc.textColor;
  op.background = dc.backgroundColor;
  // Only OPAQUE mode makes a text cover its box and so erase what lies under it.
  op.opaque = dc.backgroundMode == OPAQUE;
  op.text = std::move(text);
  op.font = dc.fontSpec;
  return op;
}

// Where a tab at pos lands, pos and stops counted from the tab origin: the
// first stop past it, else the next multiple of eight average characters.
long long nextTab(long long pos, const std::vector<int>& stops, int averageWidth) {
  // Stops are scanned in the order given and the first one beyond pos wins, so they must be
  // ascending. With stops {40,100}, pos 50 lands on 100; pos 120 with average 8 goes past them to
  // 128.
  for (int stop : stops) {
    if (stop > pos) return stop;
  }
  // The average is clamped to 1..65536, so the step is never 0; with average 8 it is 64.
  const long long every = 8LL * std::clamp(averageWidth, 1, 1 << 16);
  // Floor division, so a position left of the origin still moves right: pos -10 with step 64 gives
  // below -1 and lands on 0.
  const long long below = pos >= 0 ? pos / every : -((-pos + every - 1) / every);  // rounded down
  return (below + 1) * every;
}

// The width of a tabbed text that starts origin units right of its tab origin.
int tabbedWidth(const DcRecord& dc, std::string_view text, const std::vector<int>& stops, int origin) {
  // Walks the text piece by piece: each piece between tabs adds its measured width, and each tab
  // jumps to the next stop. With 8-unit widths and origin 0, "ab\tc" goes 16, then 64, then 72,
  // giving width 72.
  const int average = metricsFor(dc).tmAveCharWidth;
  long long pos = origin;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', start);
    pos += widthFor(dc, text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    // Clamped after each piece, so a long text cannot overflow the position.
    pos = std::clamp(pos, -kCoordinateLimit, kCoordinateLimit);
    if (tab == std::string_view::npos) return clampSize(pos - origin);
    pos = nextTab(pos, stops, average);
    start = tab + 1;
  }
}

std::vector<int> usableStops(const std::vector<int>& stops) {
  std::vector<int> out;
  for (int s : stops) {
    // Non-positive stops are dropped, so {0,-5,40} becomes {40}. An empty list falls back to steps
    // of eight average characters.
    if (s > 0) out.push_back(clampSize(s));
  }
  return out;
}

// "&x" marks an access key and is drawn as "x"; "&&" is a plain "&".
std::string withoutPrefixes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

// Moves the ops lying wholly inside the source rectangle by dx,dy and keeps a moved op only if it
// lands wholly inside the clip. Ops outside the source stay unless the moved rectangle lands over
// them. Moved ops are placed after the ones that stayed, so they draw on top.
bool scrollSurface(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  const RECT client = clientRect(*rec);
  const RECT source = scroll != nullptr ? intersection(normalized(*scroll), client) : client;
  const RECT keep = clip != nullptr ? intersection(normalized(*clip), client) : client;
  // The copy overwrites everything where the moved rectangle lands inside clip.
  const RECT landed = intersection(shifted(source, dx, dy), keep);
  std::vector<DrawOp> stayed;
  std::vector<DrawOp> moved;
  for (DrawOp& op : rec->data.surface) {
    // An op only partly inside the source is treated as not moving.
    if (!coveredBy(op, source, client)) {
      // A staying op that lies wholly under the landed area is overwritten by the copy and
      // dropped.
      if (!hasArea(landed) || !coveredBy(op, landed, client)) stayed.push_back(std::move(op));
      continue;
    }
    op.rect = shifted(op.rect, dx, dy);
    // A moved op that ends even partly outside the clip, or wholly off the client, is dropped, not
    // cut.
    if (hasArea(keep) && visibleIn(op, client) && coveredBy(op, keep, client)) moved.push_back(std::move(op));
  }
  stayed.insert(stayed.end(), std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
  rec->data.surface = std::move(stayed);
  // The backend is told the whole clip area changed.
  if (backend() != nullptr) backend()->surfaceChanged(window, keep);
  return true;
}

}  // namespace

DcRecord* dcOf(HDC dc) {
  const auto it = model().dcs.find(dc);
  return it == model().dcs.end() ? nullptr : &it->second;
}

TEXTMETRIC metricsOf(const FontSpec& font) {
  // Without a backend every font measures the same: 16 high and 8 wide per character.
  if (backend() != nullptr) return backend()->fontMetrics(font);
  TEXTMETRIC tm;
  tm.tmHeight = 16;
  tm.tmAscent = 13;
  tm.tmDescent = 3;
  tm.tmAveCharWidth = 8;
  tm.tmMaxCharWidth = 8;
  return tm;
}

int textWidth(const FontSpec& font, std::string_view text) {
  if (backend() != nullptr) return clampSize(backend()->textWidth(font, text));
  // 8 units per byte, so "abc" is 24 wide.
  return clampSize(8LL * static_cast<long long>(text.size()));
}

// The invalid region is one rectangle, and new areas are merged into it with unionOf. Invalidating
// {0,0,10,10} and then {50,50,60,60} leaves {0,0,60,60} invalid. erase stays set until validate
// clears it.
void invalidate(HWND window, const RECT* rect, bool erase) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return;
  const RECT client = clientRect(*rec);
  const RECT area = rect != nullptr ? intersection(normalized(*rect), client) : client;
  if (!hasArea(area)) return;
  rec->invalidRect = rec->invalid ? unionOf(rec->invalidRect, area) : area;
  rec->invalid = true;
  rec->erase = rec->erase || erase;
}

void validate(HWND window) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return;
  rec->invalid = false;
  rec->erase = false;
  rec->invalidRect = RECT{};
}

// Called once the client area has shrunk. It drops ops that no longer show and clips the invalid
// rectangle to the client, validating the window if nothing is left.
void dropOffClient(HWND window) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return;
  const RECT client = clientRect(*rec);
  auto& surface = rec->data.surface;
  surface.erase(
      std::remove_if(surface.begin(), surface.end(), [&](const DrawOp& op) { return !visibleIn(op, client); }),
      surface.end());
  if (rec->invalid) {
    rec->invalidRect = intersection(rec->invalidRect, client);
    if (!hasArea(rec->invalidRect)) validate(window);
  }
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------
// Device contexts.

HDC GetDC(HWND window) {
  // 0 is the screen: a DC for measuring that draws nowhere.
  if (window != 0 && windowRecord(window) == nullptr) return 0;
  // newDc records window 0 for the screen DC.
  return newDc(window);
}

int ReleaseDC(HWND, HDC dc) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr || rec->printer != nullptr) return 0;  // a printer's goes by DeleteDC
  model().dcs.erase(dc);
  return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || paint == nullptr) return 0;
  paint->hdc = newDc(window);
  // fErase is set only when the window was invalid and an erase was asked for. rcPaint is empty
  // when nothing was invalid.
  paint->fErase = rec->invalid && rec->erase;
  paint->rcPaint = rec->invalid ? rec->invalidRect : RECT{};
  // Validated here rather than in EndPaint, so that what the paint itself
  // invalidates is painted next time instead of being lost.
  validate(window);
  // The erase is recorded as a fill in the window colour over rcPaint, so it removes everything
  // wholly beneath it before the procedure draws.
  if (paint->fErase) {
    DrawOp fill;
    fill.kind = DrawOp::Kind::Fill;
    fill.rect = paint->rcPaint;
    fill.color = GetSysColor(COLOR_WINDOW);
    addOp(window, std::move(fill), true);
  }
  return paint->hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return false;
  const DcRecord* dc = dcOf(paint->hdc);
  // The DC must belong to this window; a mismatched pair leaves the DC alive.
  if (dc == nullptr || dc->window != window) return false;
  model().dcs.erase(paint->hdc);
  return true;
}

bool InvalidateRect(HWND window, const RECT* rect, bool erase) {
  if (controlOf(window) != nullptr) return true;  // controls are the backend's to draw
  if (windowRecord(window) == nullptr) return false;
  invalidate(window, rect, erase);
  return true;
}

bool ValidateRect(HWND window, const RECT* rect) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  // A valid window has nothing to remove.
  if (!rec->invalid) return true;
  if (rect == nullptr) {
    validate(window);
    return true;
  }
  // One rectangle is kept; it shrinks only where the part left is a rectangle too.
  const RECT v = normalized(*rect);
  RECT& r = rec->invalidRect;
  // When v covers the whole invalid rectangle, the window becomes valid. With r {0,0,100,100}, v
  // {0,0,100,30} moves top to 30, while v {0,40,100,60} spans the width but touches neither top
  // nor bottom, so r stays.
  if (within(r, v)) {
    validate(window);
  } else if (v.left <= r.left && v.right >= r.right) {
    if (v.top <= r.top && v.bottom > r.top) r.top = v.bottom;
    if (v.bottom >= r.bottom && v.top < r.bottom) r.bottom = v.top;
  } else if (v.top <= r.top && v.bottom >= r.bottom) {
    if (v.left <= r.left && v.right > r.left) r.left = v.right;
    if (v.right >= r.right && v.left < r.right) r.right = v.left;
  }
  if (!hasArea(r)) validate(window);
  return true;
}

bool UpdateWindow(HWND window) {
  const WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  // Hidden or valid windows are not painted, and true is still returned.
  if (!rec->invalid || !rec->data.visible) return true;
  send(window, WM_PAINT, 0, 0);
  // validate runs after the send, so the window ends valid whether or not the procedure called
  // BeginPaint.
  validate(window);
  return true;
}

bool ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip) {
  const DcRecord* rec = dcOf(dc);
  // The offsets are clamped before the surface moves.
  return rec != nullptr && scrollSurface(rec->window, clampCoordinate(dx), clampCoordinate(dy), scroll, clip);
}

// Moves the surface as ScrollDC does, then invalidates the uncovered band with erase.
bool ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr) return false;
  const RECT client = clientRect(*rec);
  const RECT source = scroll != nullptr ? intersection(normalized(*scroll), client) : client;
  const RECT keep = clip != nullptr ? intersection(normalized(*clip), client) : client;
  dx = clampCoordinate(dx);
  dy = clampCoordinate(dy);
  if (!scrollSurface(window, dx, dy, scroll, clip)) return false;
  // The band the move uncovered; when it moves both ways, all of it.
  RECT band = intersection(source, keep);
  // With source {0,0,100,100}, dy 20 makes {0,0,100,20} invalid and dy -20 makes {0,80,100,100}
  // invalid.
  if (dx == 0 && dy > 0) band.bottom = std::min(band.bottom, source.top + dy);
  if (dx == 0 && dy < 0) band.top = std::max(band.top, source.bottom + dy);
  if (dy == 0 && dx > 0) band.right = std::min(band.right, source.left + dx);
  if (dy == 0 && dx < 0) band.left = std::max(band.left, source.right + dx);
  // With no movement nothing is invalidated.
  if ((dx != 0 || dy != 0) && hasArea(band)) invalidate(window, &band, true);
  return true;
}

// ---------------------------------------------------------------------------
// Objects.

HBRUSH CreateSolidBrush(COLORREF color) {
  const HBRUSH brush = newHandle();
  model().brushes.emplace(brush, color);
  return brush;
}

HBRUSH GetStockBrush(int which) {
  // Each stock brush is made once through CreateSolidBrush and cached by its index, so later calls
  // return the same handle. Unknown indexes give 0.
  COLORREF color = 0;
  switch (which) {
    case WHITE_BRUSH:
      color = RGB(255, 255, 255);
      break;
    case LTGRAY_BRUSH:
      color = RGB(192, 192, 192);
      break;
    case 2:  // GRAY_BRUSH
      color = RGB(128, 128, 128);
      break;
    case 3:  // DKGRAY_BRUSH
      color = RGB(64, 64, 64);
      break;
    case BLACK_BRUSH:
      color = RGB(0, 0, 0);
      break;
    default:
      return 0;
  }
  Model& m = model();
  if (const auto it = m.stockBrushes.find(which); it != m.stockBrushes.end()) return it->second;
  const HBRUSH brush = CreateSolidBrush(color);
  m.stockBrushes.emplace(which, brush);
  return brush;
}

// Only SYSTEM_FONT is known; any other index gives 0.
HFONT GetStockFont(int which) { return which == SYSTEM_FONT ? stockFont() : 0; }

HFONT CreateFont(int height, int, int weight, bool italic, std::string_view face) {
  const HFONT font = newHandle();
  // A negative height is stored as its absolute value and a weight of 0 or less becomes 400; the
  // width argument is ignored.
  model().fonts.emplace(font, FontSpec{std::string(face), std::abs(height), weight > 0 ? weight : 400, italic});
  return font;
}

bool DeleteObject(std::uint32_t object) {
  // Brushes are tried first, then fonts; the result is true when either held the handle.
  if (isStock(object)) return true;  // stock objects are never deleted
  Model& m = model();
  return m.brushes.erase(object) > 0 || m.fonts.erase(object) > 0;
}

HBRUSH SelectBrush(HDC dc, HBRUSH brush) {
  DcRecord* rec = dcOf(dc);
  // An unknown brush leaves the DC unchanged and gives 0. Otherwise the previous brush is
  // returned.
  if (rec == nullptr || model().brushes.count(brush) == 0) return 0;
  return std::exchange(rec->brush, brush);
}

HFONT SelectFont(HDC dc, HFONT font) {
  DcRecord* rec = dcOf(dc);
  const auto it = model().fonts.find(font);
  if (rec == nullptr || it == model().fonts.end()) return 0;
  // The spec is copied into the DC, so measuring and drawing keep working after the font handle is
  // deleted.
  rec->fontSpec = it->second;
  return std::exchange(rec->font, font);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  DcRecord* rec = dcOf(dc);
  return rec == nullptr ? 0 : std::exchange(rec->textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  DcRecord* rec = dcOf(dc);
  return rec == nullptr ? 0 : std::exchange(rec->backgroundColor, color);
}

int SetBkMode(HDC dc, int mode) {
  DcRecord* rec = dcOf(dc);
  // Any mode but OPAQUE or TRANSPARENT gives 0 and leaves the mode unchanged.
  if (rec == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(rec->backgroundMode, mode);
}

bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr || metrics == nullptr) return false;
  *metrics = metricsFor(*rec);
  return true;
}

SIZE GetTextExtent(HDC dc, std::string_view text) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return SIZE{};
  return SIZE{widthFor(*rec, text), metricsFor(*rec).tmHeight};
}

SIZE GetTabbedTextExtent(HDC dc, std::string_view text, const std::vector<int>& tabStops) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return SIZE{};
  // Measured with origin 0, so tabs count from the start of the text.
  return SIZE{tabbedWidth(*rec, text, usableStops(tabStops), 0), metricsFor(*rec).tmHeight};
}

// ---------------------------------------------------------------------------
// Drawing calls.

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const DcRecord* rec = dcOf(dc);
  const auto it = model().brushes.find(brush);
  if (rec == nullptr || rect == nullptr || it == model().brushes.end()) return 0;
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.rect = normalized(*rect);
  op.color = it->second;
  // A fill covers its box and erases what lies wholly beneath it. Frames and lines never erase.
  draw(dc, *rec, std::move(op), true);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  const DcRecord* rec = dcOf(dc);
  const auto it = model().brushes.find(brush);
  if (rec == nullptr || rect == nullptr || it == model().brushes.end()) return 0;
  DrawOp op;
  op.kind = DrawOp::Kind::Frame;
  op.rect = normalized(*rect);
  op.color = it->second;
  draw(dc, *rec, std::move(op), false);
  return 1;
}

bool MoveTo(HDC dc, int x, int y) {
  DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return false;
  rec->pen = POINT{clampCoordinate(x), clampCoordinate(y)};
  return true;
}

bool LineTo(HDC dc, int x, int y) {
  DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return false;
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  const POINT to{clampCoordinate(x), clampCoordinate(y)};
  // The line runs from the current pen to (x,y), and the pen then moves to its end, so successive
  // LineTo calls chain. Lines are always black.
  op.rect = RECT{rec->pen.x, rec->pen.y, to.x, to.y};
  op.color = RGB(0, 0, 0);
  rec->pen = to;
  draw(dc, *rec, std::move(op), false);
  return true;
}

bool TextOut(HDC dc, int x, int y, std::string_view text) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return false;
  DrawOp op = textOp(*rec, x, y, std::string(text), widthFor(*rec, text));
  const bool opaque = op.opaque;
  draw(dc, *rec, std::move(op), opaque);
  return true;
}

SIZE TabbedTextOut(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabStops) {
  // The tab origin defaults to x, so tabs count from where the text starts.
  return TabbedTextOut(dc, x, y, text, tabStops, x);
}

SIZE TabbedTextOut(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabStops, int tabOrigin) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr) return SIZE{};
  std::vector<int> stops = usableStops(tabStops);
  // Where the text starts, seen from the origin.
  const int start = clampCoordinate(static_cast<long long>(clampCoordinate(x)) - clampCoordinate(tabOrigin));
  const int width = tabbedWidth(*rec, text, stops, start);
  DrawOp op = textOp(*rec, x, y, std::string(text), width);
  op.tabs = std::move(stops);
  // Stored relative to the op's left edge: x 100 with origin 40 gives start 60 and tabOrigin -60.
  op.tabOrigin = -start;
  const SIZE extent{width, op.rect.bottom - op.rect.top};
  const bool opaque = op.opaque;
  draw(dc, *rec, std::move(op), opaque);
  return extent;
}

int DrawText(HDC dc, std::string_view text, RECT* rect, unsigned format) {
  const DcRecord* rec = dcOf(dc);
  if (rec == nullptr || rect == nullptr) return 0;
  // Unless DT_NOPREFIX is set, '&' prefixes are removed before measuring, so the width is that of
  // the text shown.
  std::string shown = (format & DT_NOPREFIX) != 0 ? std::string(text) : withoutPrefixes(text);
  const int lineHeight = metricsFor(*rec).tmHeight;
  int width = 0;
  int height = lineHeight;
  if ((format & DT_SINGLELINE) != 0) {
    // A single line is measured whole, with '\n' not broken.
    width = widthFor(*rec, shown);
  } else {
    // Lines break at '\n'; the box holds them all, as wide as the widest.
    height = 0;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = shown.find('\n', start);
      const std::string_view line =
          std::string_view(shown).substr(start, end == std::string::npos ? std::string::npos : end - start);
      width = std::max(width, widthFor(*rec, line));
      height = clampSize(static_cast<long long>(height) + lineHeight);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  const RECT box = normalized(*rect);
  int x = box.left;
  if ((format & DT_CENTER) != 0) {
    // DT_CENTER wins when DT_RIGHT is set too. Box 0..100 and width 40 give x 30, and a text wider
    // than the box starts left of box.left.
    x = box.left + (box.right - box.left - width) / 2;
  } else if ((format & DT_RIGHT) != 0) {
    x = box.right - width;
  }
  int y = box.top;
  // Vertical centring happens only together with DT_SINGLELINE.
  if ((format & (DT_VCENTER | DT_SINGLELINE)) == (DT_VCENTER | DT_SINGLELINE))
    y = box.top + (box.bottom - box.top - height) / 2;
  DrawOp op = textOp(*rec, x, y, std::move(shown), width);
  // The bottom is stretched to cover every line, not just one tmHeight.
  op.rect.bottom = y + height;
  const bool opaque = op.opaque;
  draw(dc, *rec, std::move(op), opaque);
  return height;
}

// ---------------------------------------------------------------------------
// The scroll bar.

int SetScrollRange(HWND window, int bar, int min, int max, bool) {
  WindowRecord* rec = windowRecord(window);
  // Only the vertical bar is kept; any other bar gives 0.
  if (rec == nullptr || bar != SB_VERT) return 0;
  ScrollBar& s = rec->data.vscroll;
  const ScrollBar before = s;
  // Reversed bounds are swapped, and the current position is pulled into the new range.
  s.min = std::min(min, max);
  s.max = std::max(min, max);
  s.pos = std::clamp(s.pos, s.min, s.max);
  if (before.min != s.min || before.max != s.max || before.pos != s.pos) notifyChanged(window);
  return 1;
}

int SetScrollPos(HWND window, int bar, int pos, bool) {
  WindowRecord* rec = windowRecord(window);
  if (rec == nullptr || bar != SB_VERT) return 0;
  ScrollBar& s = rec->data.vscroll;
  const int previous = s.pos;
  // The position is clamped to the range, and the previous one is returned even when it did not
  // change.
  s.pos = std::clamp(pos, s.min, s.max);
  if (s.pos != previous) notifyChanged(window);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  const WindowRecord* rec = windowRecord(window);
  return (rec == nullptr || bar != SB_VERT) ? 0 : rec->data.vscroll.pos;
}

}  // namespace ui
