/*
 * Draws and drives the main window. The client area replays the model's recorded draw operations
 * when Qt asks it to paint, and the scroll bar and the mouse wheel turn what the user does into
 * UserScroll calls. sync keeps the title, icon, menu, scroll bar, geometry and show state in step
 * with the model. A size the user gives the window reaches the model later from the event loop
 * through reportSizeLater and reportSize, and reporting_ marks the sync that answers such a report
 * so it is not taken as a new order.
 */
#include "platform/ui/qt/mainview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/textlayout.h"

namespace ui::qt {
namespace {

// RECT's right and bottom lie outside it, QRect's corners inside: {0,0,10,5} becomes a 10x5
// rectangle at the origin.
QRect rectOf(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// What an operation can touch, to skip those outside the area to paint.
QRect reach(const DrawOp& op) {
  switch (op.kind) {
    case DrawOp::Kind::Line:
      // Both end points count, and normalized because a line may run right to left or upward.
      return QRect(QPoint(op.rect.left, op.rect.top), QPoint(op.rect.right, op.rect.bottom)).normalized();
    case DrawOp::Kind::Fill:
    case DrawOp::Kind::Frame:
      return rectOf(op.rect);
    case DrawOp::Kind::Text:
      // A text may reach past its box by a glyph's overhang; a few pixels do.
      return rectOf(op.rect).adjusted(-2, -2, 2, 2);
  }
  return {};
}

void drawText(QPainter& painter, const DrawOp& op) {
  const QRect box = rectOf(op.rect);
  if (op.opaque) painter.fillRect(box, ColorOf(op.background));
  const QFont font = FontOf(op.font);
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(ColorOf(op.color));
  // Text starts at the box's top-left corner with its baseline one ascent down; it is not aligned
  // within the box in any other way.
  const int baseline = op.rect.top + metrics.ascent();
  // Tabs without set stops fall every eight average widths: an average width of 7 gives a step of
  // 56 pixels.
  const int defaultStep = 8 * MetricsOf(op.font).tmAveCharWidth;
  const auto width = [&metrics](std::string_view piece) { return metrics.horizontalAdvance(ToQ(piece)); };
  // Each run's x is an offset from the box's left edge, reckoned with the same metrics the text is
  // drawn with.
  for (const TextRun& run : TabRuns(op.text, op.tabs, defaultStep, width, op.tabOrigin)) {
    painter.drawText(QPoint(op.rect.left + run.x, baseline), ToQ(run.text));
  }
}

// A line leaves out its last point, so that lines drawn on from where the
// last one ended do not paint a pixel twice.
void drawLine(QPainter& painter, const DrawOp& op) {
  const QColor color = ColorOf(op.color);
  const RECT& r = op.rect;
  if (r.top == r.bottom) {
    // From left 2 to right 10 this fills x 2 through 9; from 10 to 2 it fills x 3 through 10, so
    // the end point is always the pixel left out. A line of no length fills nothing.
    painter.fillRect(QRect(std::min(r.left, r.right + 1), r.top, std::abs(r.right - r.left), 1), color);
  } else if (r.left == r.right) {
    painter.fillRect(QRect(r.left, std::min(r.top, r.bottom + 1), 1, std::abs(r.bottom - r.top)), color);
  } else {
    // A cosmetic pen of width 0 stays one pixel wide.
    painter.setPen(QPen(color, 0));
    painter.drawLine(r.left, r.top, r.right, r.bottom);
  }
}

void drawOp(QPainter& painter, const DrawOp& op) {
  if (op.kind == DrawOp::Kind::Text) {
    drawText(painter, op);
  } else {
    DrawShape(painter, op);
  }
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Text ops do nothing here; they take drawText, which needs the font and tabs.
void DrawShape(QPainter& painter, const DrawOp& op) {
  switch (op.kind) {
    case DrawOp::Kind::Fill:
      painter.fillRect(rectOf(op.rect), ColorOf(op.color));
      break;
    case DrawOp::Kind::Frame: {
      // One pixel inside the rectangle, as a frame of a brush is drawn.
      const QRect r = rectOf(op.rect);
      const QColor color = ColorOf(op.color);
      // Four one-pixel strips along the edges of the rectangle; the corners are painted twice in
      // the same colour.
      painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
      painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
      painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
      painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
      break;
    }
    case DrawOp::Kind::Line:
      drawLine(painter, op);
      break;
    case DrawOp::Kind::Text:
      break;
  }
}

// The remainder is static, so it is shared by every window and scroll bar that forwards the wheel.
void WheelToScroll(HWND hwnd, const QWheelEvent* event) {
  // A touchpad sends small steps; they add up to whole notches.
  static int pending = 0;
  pending += event->angleDelta().y();
  // A notch is 120; three touchpad steps of 50 make one notch and leave 30, and -130 gives -1
  // notch and leaves -10.
  const int notches = pending / 120;
  pending -= notches * 120;
  if (notches == 0) return;
  // A positive delta is the wheel turned away from the user, which scrolls up.
  const WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
  const int lines = (notches > 0 ? notches : -notches) * kWheelLines;
  Deliver([&] {
    const Window* window = FindWindow(hwnd);
    // Nothing scrolls when the window is gone, has no vertical bar or has an empty range, the same
    // test that hides the bar in sync; each line is a UserScroll call of its own.
    if (window == nullptr || !window->hasVScroll || window->vscroll.max <= window->vscroll.min) return;
    for (int i = 0; i < lines; ++i) UserScroll(hwnd, code, 0);
  });
}

ClientArea::ClientArea(HWND hwnd, QWidget* parent, std::function<void()> resized)
    : QWidget(parent), hwnd_(hwnd), resized_(std::move(resized)) {
  SetHwnd(this, hwnd);
  // Qt does not erase the widget first; paintEvent fills the area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void ClientArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Filled before the window is looked up, so the area shows the window colour even when the
  // window is gone.
  painter.fillRect(event->rect(), ColorOf(GetSysColor(COLOR_WINDOW)));
  const Window* window = FindWindow(hwnd_);
  if (window == nullptr) return;
  // Ops are replayed in recorded order, so later ones cover earlier ones; those whose reach misses
  // the area are skipped.
  painter.setClipRegion(event->region());
  for (const DrawOp& op : window->surface) {
    if (reach(op).intersects(event->rect())) drawOp(painter, op);
  }
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  resized_();
}

void ClientArea::wheelEvent(QWheelEvent* event) { WheelToScroll(hwnd_, event); }

VScrollBar::VScrollBar(HWND hwnd, QWidget* parent) : QScrollBar(Qt::Vertical, parent), hwnd_(hwnd) {
  setFocusPolicy(Qt::NoFocus);
  setPageStep(1);  // a plain thumb: the bar does not know how much a page shows
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { acted(action); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { released(); });
}

// Signals are blocked so that setting the range or value is not reported back as a user action.
// While the thumb is held it is left under the mouse.
void VScrollBar::sync(const ScrollBar& bar) {
  const QSignalBlocker blocker(this);
  modelPos_ = bar.pos;
  if (minimum() != bar.min || maximum() != bar.max) setRange(bar.min, bar.max);
  if (!isSliderDown() && value() != bar.pos) setValue(bar.pos);
}

void VScrollBar::acted(int action) {
  WPARAM code = SB_ENDSCROLL;
  int pos = 0;
  switch (static_cast<SliderAction>(action)) {
    case SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case SliderToMinimum:
      code = SB_TOP;
      break;
    case SliderToMaximum:
      code = SB_BOTTOM;
      break;
    case SliderMove:
      // A drag sends the thumb's position, as tracking while the thumb is held and as a final
      // position otherwise.
      code = isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
      pos = sliderPosition();
      break;
    case SliderNoAction:
      return;
  }
  const HWND hwnd = hwnd_;
  Deliver([&] { UserScroll(hwnd, code, pos); });
  // The procedure moves the thumb if it scrolls; until then it stays put.
  if (!isSliderDown()) setSliderPosition(modelPos_);
}

// The last position is sent, then the thumb goes back to the model's position with signals blocked
// so that this is not reported; the next sync moves it if the procedure scrolled.
void VScrollBar::released() {
  const HWND hwnd = hwnd_;
  const int pos = sliderPosition();
  Deliver([&] { UserScroll(hwnd, SB_THUMBPOSITION, pos); });
  const QSignalBlocker blocker(this);
  setSliderPosition(modelPos_);
}

void VScrollBar::wheelEvent(QWheelEvent* event) { WheelToScroll(hwnd_, event); }

MainView::MainView(const Window& window)
    : hwnd_(window.hwnd),
      menuBar_(new QMenuBar(this)),
      menu_(std::make_unique<MenuBar>(menuBar_, window.hwnd)),
      client_(new ClientArea(window.hwnd, this, [this] { reportSizeLater(); })),
      scroll_(new VScrollBar(window.hwnd, this)) {
  SetHwnd(this, window.hwnd);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setMenuBar(menuBar_);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(client_, 1);
  row->addWidget(scroll_);
  column->addLayout(row, 1);
  // Hidden until sync finds a bar with a real range.
  scroll_->hide();
  // Giving the window focus gives it to the client area, which takes the keys.
  setFocusProxy(client_);
}

void MainView::sync(const Window& window) {
  const QString caption = ToQ(window.caption);
  if (windowTitle() != caption) setWindowTitle(caption);
  // Redone only when the name changes; an icon with no pixmap leaves the last one in place.
  if (window.icon != icon_) {
    icon_ = window.icon;
    const QPixmap pixmap = IconPixmap(window.icon);
    if (!pixmap.isNull()) {
      setWindowIcon(QIcon(pixmap));
      QApplication::setWindowIcon(QIcon(pixmap));  // the dialogs' too
    }
  }
  menu_->sync(window.menu, window.systemMenu);
  menuBar_->setVisible(!menu_->empty());

  scroll_->sync(window.vscroll);
  scroll_->setVisible(window.hasVScroll && window.vscroll.max > window.vscroll.min);

  // The model's rectangle counts only when the program changed it; after
  // that, the user and the window manager own the window's size.
  if (reporting_) {
    // The model's answer to our own report: not an order to follow.
    placed_ = window.rect;
    // placed_ and shown_ take the model's values, so the test below finds no change and the window
    // is not moved or resized back.
    shown_ = {window.visible, window.minimized, window.maximized};
  }
  if (!sameRect(window.rect, placed_)) {
    placed_ = window.rect;
    // A maximized window keeps the window manager's geometry, though placed_ still records the
    // rectangle.
    if (!window.maximized) {
      move(window.rect.left, window.rect.top);
      const int barHeight = menu_->empty() ? 0 : menuBar_->sizeHint().height();
      // isVisibleTo holds even before the window is shown.
      const int scrollWidth = scroll_->isVisibleTo(this) ? scroll_->sizeHint().width() : 0;
      resize(window.client.cx + scrollWidth, window.client.cy + barHeight);
    }
  }

  // The window is raised and activated only when ApplyShowState returns true and the model's
  // active window is this one.
  if (ApplyShowState(this, {window.visible, window.minimized, window.maximized}, shown_) &&
      GetActiveWindow() == hwnd_) {
    raise();
    activateWindow();
  }

  // A size the model refused (a modal dialog was running) is told again.
  if (isVisible() && (client_->width() != window.client.cx || client_->height() != window.client.cy)) {
    reportSizeLater();
  }
}

// Qt lays the window out while the model may be telling us of a change; the
// real size reaches the model from the event loop.
void MainView::reportSizeLater() {
  // A pending report absorbs later resizes; the QPointer turns the call into nothing if the view
  // is gone by the time it runs.
  if (reportPending_ || Current() == nullptr) return;
  reportPending_ = true;
  const QPointer<MainView> self(this);
  Current()->later([self] {
    if (self != nullptr) self->reportSize();
  });
}

void MainView::reportSize() {
  // Cleared first, so a resize during the report schedules another.
  reportPending_ = false;
  const Window* window = FindWindow(hwnd_);
  // A hidden or minimized window has no size worth reporting, and none is sent when the model
  // already agrees.
  if (window == nullptr || !isVisible() || isMinimized()) return;
  const QSize size = client_->size();
  if (size.width() == window->client.cx && size.height() == window->client.cy) return;
  const HWND hwnd = hwnd_;
  // Set around the call so a sync made inside it takes the model's rectangle as an answer, not an
  // order.
  reporting_ = true;
  Deliver([&] { UserResize(hwnd, size.width(), size.height()); });
  reporting_ = false;
}

QWidget* MainView::focusWidget(HWND hwnd) { return hwnd == hwnd_ ? client_ : nullptr; }

void MainView::surfaceChanged(const RECT& rect, bool now) {
  const QRect area = rectOf(rect);
  // repaint paints at once; update lets Qt merge the area into a later paint.
  if (now) {
    client_->repaint(area);
  } else {
    client_->update(area);
  }
}

void MainView::closeEvent(QCloseEvent* event) {
  // The window stays open; the procedure decides, and destroys it if it agrees.
  event->ignore();
  const HWND hwnd = hwnd_;
  Deliver([hwnd] { UserClose(hwnd); });
}

}  // namespace ui::qt
