// The Qt backend: one top-level Qt window per window of the model, kept in
// step with it, and the user's input turned into the layer's User* calls.
//
// Three rules keep the model the only truth:
// - A view changes its widgets only in sync(), with their signals blocked
//   and the backend marked as syncing; whatever Qt reports meanwhile (focus,
//   activation, popups closing) is not the user's doing and sends nothing.
// - Every User* call made for input goes through Deliver(), which drops it
//   while syncing and counts how deep we are inside such calls: widgets are
//   never deleted under a call that one of them made.
// - Whatever must reach the model from inside one of its notifications (the
//   real size of a window Qt just laid out) is reported later, from the
//   event loop in waitForInput.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/model.h"

class QSocketNotifier;
class QTextBrowser;

namespace ui::qt {

// A window of the model as Qt shows it: the main window or a dialog.
class TopLevel {
 public:
  virtual ~TopLevel() = default;
  virtual QWidget* widget() = 0;
  virtual void sync(const Window& window) = 0;
  // The widget that holds the focus when the model gives it to hwnd (the
  // window itself or one of its controls); nullptr when it is not ours.
  virtual QWidget* focusWidget(HWND hwnd) = 0;
  virtual void surfaceChanged(const RECT& /*rect*/, bool /*now*/) {}
  // Where the client area's top left corner is on the screen.
  virtual QPoint clientOrigin() const = 0;
};

class QtBackend final : public QObject, public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  void waitForInput() override;
  void windowChanged(HWND window) override;
  void windowDestroyed(HWND window) override;
  void surfaceChanged(HWND window, const RECT& rect) override;
  void focusChanged(HWND window) override;

  int messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) override;
  void cursorChanged(bool wait) override;
  void beep() override;
  void help(const std::string& file, unsigned command, const std::string& key) override;
  void clipboard(const std::string& text) override;
  std::unique_ptr<Printer> printer(const PrinterRequest& request, std::string* error) override;

  TEXTMETRIC fontMetrics(const FontSpec& font) override;
  int textWidth(const FontSpec& font, std::string_view text) override;
  SIZE screenSize() override;
  int menuBarHeight() override;
  std::tm localTime() override;

  bool syncing() const { return syncing_ > 0; }
  TopLevel* view(HWND window) const;
  // Runs job from the event loop, outside whatever is running now.
  void later(std::function<void()> job);
  // The help viewer, when one is open (for tests).
  QTextBrowser* helpViewer() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend void Deliver(const std::function<void()>& action);

  struct Entry {
    QPointer<QWidget> widget;
    TopLevel* view = nullptr;
  };

  class Syncing;
  TopLevel* makeView(const Window& window);
  void followActiveWindow();
  bool takeKey(QWidget* receiver, int key);
  void buryDead();
  void watchEndingSignals();
  void unwatchEndingSignals();

  std::map<HWND, Entry> views_;
  std::vector<QPointer<QWidget>> dead_;  // destroyed windows, deleted once no call of theirs runs
  int syncing_ = 0;
  int delivering_ = 0;
  bool waitCursor_ = false;
  HWND knownActive_ = 0;
  std::unique_ptr<class HelpViewer> help_;
  int signalFds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> signalNotifier_;
  std::vector<struct sigaction> previousActions_;
};

// How a window is shown. A view applies the model's state only when the
// model changes it, so that what the user did with the window manager (put
// a window away, enlarge it) stays done until the program says otherwise.
struct ShowState {
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool operator==(const ShowState&) const = default;
};
// Returns true when the window has just appeared.
bool ApplyShowState(QWidget* window, const ShowState& wanted, ShowState& applied);

// The backend in use, or nullptr.
QtBackend* Current();

// Runs a User* call made for what the user did. Dropped while the backend
// syncs a view: then Qt, not the user, moved something.
void Deliver(const std::function<void()>& action);

// Every widget that stands for a window or control of the model carries its
// handle; HwndAt finds the handle of a widget or of the nearest ancestor that
// has one (a combo box's own line edit belongs to the combo box).
void SetHwnd(QWidget* widget, HWND hwnd);
HWND HwndOf(const QWidget* widget);
HWND HwndAt(const QWidget* widget);

}  // namespace ui::qt
