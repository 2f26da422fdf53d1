// The controls of a dialog as Qt widgets. Each is made once from the model
// and then kept in step with it; what the user does to it becomes a User*
// call, never a change the model does not know of.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRect>

#include "platform/ui/model.h"

namespace ui::qt {

// Check boxes and radio buttons that do not tick themselves: a click is
// reported, and the tick comes back from the model if the procedure sets it.
// Like the controls of the templates, they take a click anywhere in their
// rectangle, not only on the box and its text.
class TickBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class TickRadio final : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A combo box whose list opens only after the procedure has heard of it:
// the user's first try reports the drop-down, and the list opens when the
// model marks the control dropped down (by then the procedure filled it).
class DropCombo final : public QComboBox {
 public:
  DropCombo(HWND hwnd, QWidget* parent);
  void syncOpen(bool droppedDown);
  void showPopup() override;
  void hidePopup() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closed();

  HWND hwnd_;
  bool open_ = false;
  bool byModel_ = false;
};

// A new widget for the control, child of parent, with its signals wired.
QWidget* MakeControl(const Control& control, QWidget* parent);
// Brings the widget up to the model's state; its signals are blocked meanwhile.
void SyncControl(QWidget* widget, const Control& control);
// Where the widget goes: the control's rectangle, except that a combo box
// takes the height of its closed face (its rectangle includes the list).
QRect ControlGeometry(const QWidget* widget, const Control& control);

}  // namespace ui::qt
