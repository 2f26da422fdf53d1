// A dialog of the model as a Qt dialog window: controls at their template
// places in a client area of the model's size, and the dialog's menu bar
// (if it has one) above it.
#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/menus.h"

namespace ui::qt {

class DialogView final : public QDialog, public TopLevel {
 public:
  DialogView(const Window& window, QWidget* owner);

  QWidget* widget() override { return this; }
  void sync(const Window& window) override;
  QWidget* focusWidget(HWND hwnd) override;
  QPoint clientOrigin() const override { return client_->mapToGlobal(QPoint(0, 0)); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}  // Escape is the procedure's; see the key filter

 private:
  void build(const Window& window);
  void giveBuddies(const Window& window);
  void place(const Window& window);

  HWND hwnd_;
  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  std::unique_ptr<MenuBar> menu_;
  std::map<HWND, QWidget*> controls_;
  bool built_ = false;
  RECT placed_{};     // the model's rectangle we last moved the dialog to
  ShowState shown_;
};

}  // namespace ui::qt
