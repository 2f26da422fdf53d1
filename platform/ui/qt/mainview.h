// The main window of the model: its menu bar, a client area that paints the
// window's drawn surface, and the vertical scroll bar the listing uses.
#pragma once

#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/menus.h"

class QPainter;

namespace ui::qt {

// Paints the surface: every drawing call still on it, in order, over the
// window colour.
class ClientArea final : public QWidget {
 public:
  ClientArea(HWND hwnd, QWidget* parent, std::function<void()> resized);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  HWND hwnd_;
  std::function<void()> resized_;
};

// Mirrors Window::vscroll; what the user does to it goes to UserScroll and
// the thumb goes back where the model says until the procedure moves it.
class VScrollBar final : public QScrollBar {
 public:
  VScrollBar(HWND hwnd, QWidget* parent);
  void sync(const ScrollBar& bar);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void acted(int action);
  void released();

  HWND hwnd_;
  int modelPos_ = 0;
};

class MainView final : public QWidget, public TopLevel {
 public:
  explicit MainView(const Window& window);

  QWidget* widget() override { return this; }
  void sync(const Window& window) override;
  QWidget* focusWidget(HWND hwnd) override;
  void surfaceChanged(const RECT& rect, bool now) override;
  QPoint clientOrigin() const override { return client_->mapToGlobal(QPoint(0, 0)); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void reportSizeLater();
  void reportSize();

  HWND hwnd_;
  QMenuBar* menuBar_;
  std::unique_ptr<MenuBar> menu_;
  ClientArea* client_;
  VScrollBar* scroll_;
  std::string icon_;
  RECT placed_{};          // the model's rectangle last applied or reported
  ShowState shown_;         // the model's state last applied
  bool reporting_ = false;  // inside UserResize: the new rectangle is ours
  bool reportPending_ = false;
};

// Draws a fill, frame or line of a surface or a printed page; texts are the
// caller's, each in its own font.
void DrawShape(QPainter& painter, const DrawOp& op);

// What one notch of the wheel scrolls, in lines.
inline constexpr int kWheelLines = 3;
void WheelToScroll(HWND hwnd, const QWheelEvent* event);

}  // namespace ui::qt
