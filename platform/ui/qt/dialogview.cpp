#include "platform/ui/qt/dialogview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/textlayout.h"

namespace ui::qt {
namespace {

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

DialogView::DialogView(const Window& window, QWidget* owner)
    : QDialog(owner), hwnd_(window.hwnd), client_(new QWidget(this)) {
  SetHwnd(this, window.hwnd);
  setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(client_);
  // The procedure runs its own loop for a modal dialog; Qt only has to keep
  // the user's hands off the other windows meanwhile.
  if (window.modal) setWindowModality(Qt::ApplicationModal);
  // A dialog keeps its size: no maximize button. A modal one cannot be put
  // away either, since everything else waits for it.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (!window.modal) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
}

void DialogView::build(const Window& window) {
  std::vector<QWidget*> frames;
  for (HWND hwnd : window.controls) {
    const Control* control = FindControl(hwnd);
    if (control == nullptr) continue;
    QWidget* widget = MakeControl(*control, client_);
    controls_[hwnd] = widget;
    if (control->kind == ControlKind::GroupBox || control->kind == ControlKind::ShadeFrame) frames.push_back(widget);
  }
  // Frames lie behind the controls they surround, in their own order.
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) (*frame)->lower();
  giveBuddies(window);
  built_ = true;
}

// A label's access key moves the focus to the next control that takes it,
// as the template's order puts them.
void DialogView::giveBuddies(const Window& window) {
  for (std::size_t i = 0; i < window.controls.size(); ++i) {
    const Control* label = FindControl(window.controls[i]);
    if (label == nullptr || label->kind != ControlKind::Static || label->id != -1) continue;
    char mnemonic = 0;
    LabelText(label->text, &mnemonic);
    if (mnemonic == 0) continue;
    for (std::size_t j = i + 1; j < window.controls.size(); ++j) {
      const Control* next = FindControl(window.controls[j]);
      if (next == nullptr || !TakesFocus(next->kind)) continue;
      static_cast<QLabel*>(controls_[label->hwnd])->setBuddy(controls_[next->hwnd]);
      break;
    }
  }
}

void DialogView::place(const Window& window) {
  if (sameRect(window.rect, placed_)) return;
  placed_ = window.rect;
  QPoint at(window.rect.left, window.rect.top);
  // A dialog's place is counted from its owner's client area, where that
  // really is on the screen now: the user may have moved the owner.
  const Window* owner = FindWindow(window.owner);
  TopLevel* ownerView = owner != nullptr && Current() != nullptr ? Current()->view(owner->hwnd) : nullptr;
  if (ownerView != nullptr && ownerView->widget()->isVisible()) {
    at = ownerView->clientOrigin() + QPoint(window.rect.left - owner->rect.left, window.rect.top - owner->rect.top);
  }
  // Whole on the screen, as far as it fits.
  if (const QScreen* screen = QGuiApplication::screenAt(at) != nullptr ? QGuiApplication::screenAt(at)
                                                                       : QGuiApplication::primaryScreen()) {
    const QRect room = screen->availableGeometry();
    const QSize size = frameGeometry().size().expandedTo(this->size());
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - size.height())));
  }
  move(at);
}

void DialogView::sync(const Window& window) {
  if (!built_) build(window);

  const QString caption = ToQ(window.caption);
  if (windowTitle() != caption) setWindowTitle(caption);

  if (window.menu != 0 && menuBar_ == nullptr) {
    menuBar_ = new QMenuBar(this);
    menu_ = std::make_unique<MenuBar>(menuBar_, hwnd_);
    layout()->setMenuBar(menuBar_);
  }
  if (menu_ != nullptr) {
    menu_->sync(window.menu, 0);
    menuBar_->setVisible(window.menu != 0);
  }

  for (auto& [hwnd, widget] : controls_) {
    if (const Control* control = FindControl(hwnd)) SyncControl(widget, *control);
  }

  client_->setFixedSize(window.client.cx, window.client.cy);
  const int barHeight = menuBar_ != nullptr && window.menu != 0 ? menuBar_->sizeHint().height() : 0;
  setFixedSize(window.client.cx, window.client.cy + barHeight);
  place(window);

  if (ApplyShowState(this, {window.visible, window.minimized, window.maximized}, shown_)) {
    if (GetActiveWindow() == hwnd_) {
      raise();
      activateWindow();
    }
    if (QWidget* focus = focusWidget(GetFocus())) focus->setFocus(Qt::OtherFocusReason);
  }
}

QWidget* DialogView::focusWidget(HWND hwnd) {
  if (hwnd == hwnd_) return this;
  const auto found = controls_.find(hwnd);
  return found != controls_.end() ? found->second : nullptr;
}

void DialogView::closeEvent(QCloseEvent* event) {
  // The close box asks the procedure; it destroys the window if it agrees.
  event->ignore();
  const HWND hwnd = hwnd_;
  Deliver([hwnd] { UserClose(hwnd); });
}

}  // namespace ui::qt
