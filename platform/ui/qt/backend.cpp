#include "platform/ui/qt/backend.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <ctime>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/ui/qt/dialogview.h"
#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/helpviewer.h"
#include "platform/ui/qt/mainview.h"
#include "platform/ui/qt/printing.h"
#include "platform/ui/qt/qtbackend.h"

namespace ui::qt {
namespace {

QtBackend* installed = nullptr;
constexpr char kHwndProperty[] = "vantory.hwnd";

// The write end of the socket pair through which an ending signal reaches
// the event loop; a signal handler may do no more than write to it.
volatile std::sig_atomic_t signalPipe = -1;

void onEndingSignal(int) {
  const int fd = signalPipe;
  if (fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP};

// Keys the program's loop handles itself in every window of ours: the
// dialog keys and the help accelerator.
WPARAM dialogKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_F1:
      return VK_F1;
    default:
      return 0;
  }
}

// Keys the main window's procedure pages its listing with.
WPARAM pagingKey(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

bool userFocusReason(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

QMessageBox::Icon boxIcon(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONSTOP:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The box's buttons, the first being its default one.
std::vector<QMessageBox::StandardButton> boxButtons(unsigned flags) {
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case MB_YESNOCANCEL:
      return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MB_YESNO:
      return {QMessageBox::Yes, QMessageBox::No};
    default:
      return {QMessageBox::Ok};
  }
}

int boxAnswer(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return IDOK;
  }
}

}  // namespace

class QtBackend::Syncing {
 public:
  explicit Syncing(QtBackend& backend) : backend_(backend) { ++backend_.syncing_; }
  ~Syncing() { --backend_.syncing_; }
  Syncing(const Syncing&) = delete;
  Syncing& operator=(const Syncing&) = delete;

 private:
  QtBackend& backend_;
};

QtBackend* Current() { return installed; }

void Deliver(const std::function<void()>& action) {
  QtBackend* backend = installed;
  if (backend == nullptr) {
    action();
    return;
  }
  if (backend->syncing()) return;
  ++backend->delivering_;
  action();
  --backend->delivering_;
}

bool ApplyShowState(QWidget* window, const ShowState& wanted, ShowState& applied) {
  if (wanted == applied) return false;
  const bool appearing = wanted.visible && !applied.visible;
  applied = wanted;
  if (!wanted.visible) {
    window->hide();
  } else if (wanted.minimized) {
    window->showMinimized();
  } else if (wanted.maximized) {
    window->showMaximized();
  } else {
    window->showNormal();
  }
  return appearing;
}

void SetHwnd(QWidget* widget, HWND hwnd) { widget->setProperty(kHwndProperty, QVariant::fromValue(hwnd)); }

HWND HwndOf(const QWidget* widget) {
  const QVariant value = widget->property(kHwndProperty);
  return value.isValid() ? value.value<HWND>() : 0;
}

HWND HwndAt(const QWidget* widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    if (const HWND hwnd = HwndOf(widget)) return hwnd;
    if (widget->isWindow()) break;
  }
  return 0;
}

QtBackend::QtBackend() {
  installed = this;
  // Qt ends nothing by itself: closing a window asks the program (see the
  // views' close events), and so does the session's end below.
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(this);
  watchEndingSignals();
}

// SIGTERM and SIGHUP (the session ends, someone asks the program to stop)
// become the main window's close request, so that the program shuts down
// the way it always does and closes its tables.
void QtBackend::watchEndingSignals() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  signalFds_[0] = fds[0];
  signalFds_[1] = fds[1];
  signalPipe = fds[1];
  signalNotifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
  connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (::read(signalFds_[0], bytes, sizeof bytes) > 0) {
    }
    if (const HWND main = MainWindow()) Deliver([main] { UserClose(main); });
  });
  struct sigaction action{};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  previousActions_.resize(std::size(kEndingSignals));
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &action, &previousActions_[i]);
}

void QtBackend::unwatchEndingSignals() {
  if (signalFds_[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previousActions_[i], nullptr);
  signalNotifier_.reset();
  signalPipe = -1;
  ::close(signalFds_[0]);
  ::close(signalFds_[1]);
  signalFds_[0] = signalFds_[1] = -1;
}

QtBackend::~QtBackend() {
  unwatchEndingSignals();
  qApp->removeEventFilter(this);
  help_.reset();
  // Newest first: a dialog goes before the window that owns it.
  for (auto entry = views_.rbegin(); entry != views_.rend(); ++entry) delete entry->second.widget;
  views_.clear();
  for (QPointer<QWidget>& widget : dead_) delete widget;
  dead_.clear();
  if (waitCursor_) QGuiApplication::restoreOverrideCursor();
  ForgetFonts();
  installed = nullptr;
}

TopLevel* QtBackend::view(HWND window) const {
  const auto found = views_.find(window);
  if (found == views_.end() || found->second.widget == nullptr) return nullptr;
  return found->second.view;
}

void QtBackend::later(std::function<void()> job) {
  QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

QTextBrowser* QtBackend::helpViewer() const { return help_ != nullptr ? help_->browser() : nullptr; }

void QtBackend::buryDead() {
  for (QPointer<QWidget>& widget : dead_) delete widget;
  dead_.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtBackend::waitForInput() {
  while (QueueEmpty()) {
    if (delivering_ == 0) buryDead();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (delivering_ == 0) buryDead();
}

TopLevel* QtBackend::makeView(const Window& window) {
  TopLevel* made = nullptr;
  switch (window.kind) {
    case Window::Kind::Main:
      made = new MainView(window);
      break;
    case Window::Kind::Dialog: {
      TopLevel* owner = view(window.owner);
      made = new DialogView(window, owner != nullptr ? owner->widget() : nullptr);
      break;
    }
  }
  views_[window.hwnd] = Entry{made->widget(), made};
  return made;
}

void QtBackend::windowChanged(HWND window) {
  const Window* model = FindWindow(window);
  if (model == nullptr) return;
  const Syncing syncing(*this);
  TopLevel* shown = view(window);
  if (shown == nullptr) shown = makeView(*model);
  shown->sync(*model);
  followActiveWindow();
}

void QtBackend::windowDestroyed(HWND window) {
  const auto found = views_.find(window);
  if (found == views_.end()) return;
  const Syncing syncing(*this);
  if (QWidget* widget = found->second.widget) {
    widget->hide();
    dead_.emplace_back(widget);
  }
  views_.erase(found);
  if (knownActive_ == window) knownActive_ = 0;
}

void QtBackend::surfaceChanged(HWND window, const RECT& rect) {
  // During a long operation nobody returns to the event loop, so what it
  // draws (progress lines) is shown at once.
  if (TopLevel* shown = view(window)) shown->surfaceChanged(rect, waitCursor_);
}

void QtBackend::focusChanged(HWND window) {
  const Syncing syncing(*this);
  followActiveWindow();
  const Control* control = FindControl(window);
  TopLevel* shown = view(control != nullptr ? control->dialog : window);
  if (shown == nullptr) return;
  if (QWidget* widget = shown->focusWidget(window)) widget->setFocus(Qt::OtherFocusReason);
}

// The model's active window comes to the front when it changes; while it
// stays the same, the user may look at whatever window they like.
void QtBackend::followActiveWindow() {
  const HWND active = GetActiveWindow();
  if (active == knownActive_) return;
  knownActive_ = active;
  TopLevel* shown = view(active);
  if (shown == nullptr || !shown->widget()->isVisible()) return;
  shown->widget()->raise();
  shown->widget()->activateWindow();
}

int QtBackend::messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) {
  TopLevel* parent = view(owner);
  if (parent == nullptr) parent = view(GetActiveWindow());
  if (parent == nullptr) parent = view(MainWindow());
  QMessageBox box(boxIcon(flags), ToQ(caption), ToQ(text), QMessageBox::NoButton,
                  parent != nullptr ? parent->widget() : nullptr);
  box.setTextFormat(Qt::PlainText);
  const std::vector<QMessageBox::StandardButton> buttons = boxButtons(flags);
  for (QMessageBox::StandardButton button : buttons) box.addButton(button);
  box.setDefaultButton(buttons.front());
  // The user must see where to click, even in the middle of a long operation.
  if (waitCursor_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = boxAnswer(box.exec());
  if (waitCursor_) QGuiApplication::restoreOverrideCursor();
  return answer;
}

void QtBackend::cursorChanged(bool wait) {
  if (wait == waitCursor_) return;
  waitCursor_ = wait;
  if (wait) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void QtBackend::beep() { QApplication::beep(); }

void QtBackend::help(const std::string& file, unsigned command, const std::string& key) {
  if (command == HELP_QUIT) {
    help_.reset();
    return;
  }
  if (help_ == nullptr) help_ = std::make_unique<HelpViewer>();
  help_->show(file, command, key);
}

void QtBackend::clipboard(const std::string& text) {
  QString lines = ToQ(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // the line ends of this desktop
  QGuiApplication::clipboard()->setText(lines);
}

std::unique_ptr<Printer> QtBackend::printer(const PrinterRequest& request, std::string* error) {
  return MakePrinter(request, error);
}

TEXTMETRIC QtBackend::fontMetrics(const FontSpec& font) { return MetricsOf(font); }

int QtBackend::textWidth(const FontSpec& font, std::string_view text) { return WidthOf(font, text); }

SIZE QtBackend::screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {1024, 768};
  const QSize size = screen->availableGeometry().size();
  return {size.width(), size.height()};
}

int QtBackend::menuBarHeight() {
  static const int height = [] {
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    bar.addMenu(QStringLiteral("&Menu"));
    return bar.sizeHint().height();
  }();
  return height;
}

std::tm QtBackend::localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool QtBackend::takeKey(QWidget* receiver, int key) {
  const HWND top = HwndOf(receiver->window());
  // Menus, message boxes, open lists and the help viewer keep their keys.
  if (top == 0 || qobject_cast<QMenuBar*>(receiver) != nullptr || qobject_cast<QMenu*>(receiver) != nullptr) {
    return false;
  }
  const Window* window = FindWindow(top);
  if (window == nullptr) return false;
  WPARAM code = dialogKey(key);
  if (code == 0 && window->kind == Window::Kind::Main) code = pagingKey(key);
  if (code == 0) return false;
  if (window->enabled) Deliver([code] { UserKey(code); });
  return true;
}

bool QtBackend::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;

  if (isInput(event->type())) {
    // A window the model disabled (the owner of a modal dialog) takes no input.
    const HWND top = HwndOf(widget->window());
    const Window* window = top != 0 ? FindWindow(top) : nullptr;
    if (window != nullptr && !window->enabled) return true;
  }

  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // A press in a window the model does not have active is what
      // activates it: the window hears it was activated by a click.
      const HWND top = HwndOf(widget->window());
      if (top != 0 && !syncing() && GetActiveWindow() != top) {
        Deliver([top] { UserActivate(top, WA_CLICKACTIVE); });
      }
      return false;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
      return takeKey(widget, key->key());
    }
    case QEvent::FocusIn: {
      const HWND hwnd = HwndAt(widget);
      if (hwnd == 0 || syncing() || !userFocusReason(static_cast<QFocusEvent*>(event)->reason())) return false;
      if (GetFocus() != hwnd) Deliver([hwnd] { UserFocus(hwnd); });
      return false;
    }
    case QEvent::WindowActivate: {
      if (!widget->isWindow() || syncing()) return false;
      // Decided from the loop: the window manager often passes activation
      // through another window (the owner of a dialog that just went) on its
      // way to the one we asked for; only where it ends is the user's doing.
      const QPointer<QWidget> window(widget);
      later([window] {
        if (window == nullptr || !window->isActiveWindow()) return;
        const HWND hwnd = HwndOf(window);
        const Window* model = hwnd != 0 ? FindWindow(hwnd) : nullptr;
        if (model == nullptr || !model->enabled || GetActiveWindow() == hwnd) return;
        Deliver([hwnd] { UserActivate(hwnd, WA_ACTIVE); });
      });
      return false;
    }
    default:
      return false;
  }
}

}  // namespace ui::qt

int RunWithQt(int argc, char** argv, int (*program)()) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantory"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.vantory.vantory"));  // the desktop entry's id
  int result = 0;
  {
    ui::qt::QtBackend backend;
    ui::SetBackend(&backend);
    result = program();
    ui::SetBackend(nullptr);
  }
  return result;
}
