/*
 * Creates and updates the Qt widgets that stand for a dialog's controls. MakeControl builds one
 * widget for each control kind, tags it with the control's handle and wires its signals to User*
 * calls through Deliver. SyncControl then brings the widget's geometry, enabled and visible state
 * and its kind-specific content in line with the model, with signals blocked, and changes a
 * property only when it differs. DropCombo opens its list only on the model's word: a user's
 * attempt becomes UserDropDown, the model's answer returns through syncOpen, and a close the model
 * did not ask for is reported as UserCloseUp.
 */
#include "platform/ui/qt/controls.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/textlayout.h"

namespace ui::qt {
namespace {

// Used whenever the control's limit is zero or negative.
constexpr int kNoLimit = 32767;  // QLineEdit's own largest length

QStringList itemsOf(const Control& control) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(control.items.size()));
  for (const std::string& item : control.items) items << ToQ(item);
  return items;
}

// Sets text without moving the caret more than the new text forces.
void setEditText(QLineEdit* edit, const QString& text) {
  // Returning early skips setText, which would put the caret at the end even for unchanged text.
  if (edit->text() == text) return;
  const int caret = edit->cursorPosition();
  edit->setText(text);
  // The old caret is clamped to the new length, e.g. caret 8 in a new 5-character text lands at 5.
  edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

Qt::Alignment staticAlignment(unsigned style) {
  // Only the two lowest style bits choose the alignment; any value other than SS_CENTER or
  // SS_RIGHT aligns left.
  switch (style & 0x3) {
    case SS_CENTER:
      return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
      return Qt::AlignRight | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

void syncColours(QWidget* widget, const Control& control) {
  if (control.colored) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ColorOf(control.textColor));
    palette.setColor(QPalette::Window, ColorOf(control.backgroundColor));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  } else if (widget->autoFillBackground()) {
    widget->setPalette(QPalette());
    widget->setAutoFillBackground(false);
  }
}

void syncStatic(QLabel* label, const Control& control) {
  // A label with a buddy shows its access key; any other shows its text as
  // given, so that a message line never loses an '&' of a payee's name.
  const QString text = label->buddy() != nullptr ? ToQ(control.text)
                       : control.id == -1        ? ToQ(LabelText(control.text))
                                                 : ToQ(control.text);
  if (label->text() != text) label->setText(text);
  const Qt::Alignment alignment = staticAlignment(control.style);
  if (label->alignment() != alignment) label->setAlignment(alignment);
  // Windows wrap a static text that has room for more than one line.
  label->setWordWrap(control.rect.bottom - control.rect.top >= 2 * label->fontMetrics().height());
  syncColours(label, control);
}

// Each selection the program makes is applied once, after the text it
// selects; the user's own caret and selection are left alone otherwise.
void syncSelection(QLineEdit* edit, const Control& control) {
  // The property remembers the last applied selection count, so each new count is applied once.
  const QVariant applied = edit->property("vantory.selections");
  if (applied.isValid() && applied.toUInt() == control.selections) return;
  edit->setProperty("vantory.selections", control.selections);
  // On the first sync a count of 0 is only recorded, which leaves a fresh field's caret where Qt
  // puts it.
  if (!applied.isValid() && control.selections == 0) return;
  const int size = static_cast<int>(edit->text().size());
  const int first = std::min(control.selectionFirst, size);
  // A negative last means "to the end": text "abc" with first 1 and last -1 selects "bc".
  const int last = control.selectionLast < 0 ? size : std::min(control.selectionLast, size);
  edit->setSelection(first, last - first);
}

// The limit holds for typing only: a longer text the program puts in (a
// chosen list entry in a one-letter field) is shown whole.
void syncEditText(QLineEdit* edit, const Control& control) {
  const QString text = ToQ(control.text);
  // Setting the length puts the text in again, caret at the end: only when it changes.
  const int length = control.limit > 0 ? std::max(control.limit, static_cast<int>(text.size())) : kNoLimit;
  if (edit->maxLength() != length) edit->setMaxLength(length);
  setEditText(edit, text);
  syncSelection(edit, control);
}

void syncEdit(QLineEdit* edit, const Control& control) {
  edit->setEchoMode((control.style & ES_PASSWORD) != 0 ? QLineEdit::Password : QLineEdit::Normal);
  const Qt::Alignment alignment =
      ((control.style & ES_RIGHT) != 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  if (edit->alignment() != alignment) edit->setAlignment(alignment);
  syncEditText(edit, control);
}

void syncButton(QPushButton* button, const Control& control) {
  const QString text = ToQ(control.text);
  if (button->text() != text) button->setText(text);
  const bool isDefault = (control.style & BS_DEFPUSHBUTTON) != 0;
  if (button->isDefault() != isDefault) button->setDefault(isDefault);
}

void syncTick(QAbstractButton* button, const Control& control) {
  const QString text = ToQ(control.text);
  if (button->text() != text) button->setText(text);
  // Checked 2 means partially checked; tristate is switched on only when that state is needed and
  // is not switched off again.
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    const Qt::CheckState state = control.checked == 2 ? Qt::PartiallyChecked
                                 : control.checked != 0 ? Qt::Checked
                                                        : Qt::Unchecked;
    if (state == Qt::PartiallyChecked) box->setTristate(true);
    if (box->checkState() != state) box->setCheckState(state);
  } else if (button->isChecked() != (control.checked != 0)) {
    button->setChecked(control.checked != 0);
  }
}

void syncCombo(DropCombo* combo, const Control& control) {
  const QStringList items = itemsOf(control);
  // Items are compared one by one and the list is rebuilt only when they differ, so the current
  // index is not reset without need.
  bool same = combo->count() == items.size();
  for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == items[i];
  if (!same) {
    combo->clear();
    combo->addItems(items);
  }
  if (combo->currentIndex() != control.selection) combo->setCurrentIndex(control.selection);
  if (QLineEdit* edit = combo->lineEdit()) syncEditText(edit, control);
  // The template's height includes the open list: that many entries show.
  const int listHeight = control.rect.bottom - control.rect.top - combo->sizeHint().height();
  // E.g. a 120-pixel rectangle, a 24-pixel closed box and a 13-pixel font give 96 / 15 = 6
  // entries; never fewer than 3.
  combo->setMaxVisibleItems(std::max(3, listHeight / std::max(1, combo->fontMetrics().height() + 2)));
  // Done last, after the items and the current index are in place.
  combo->syncOpen(control.droppedDown);
}

void syncList(QListWidget* list, const Control& control) {
  const QStringList items = itemsOf(control);
  bool same = list->count() == items.size();
  for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == items[i];
  // SyncControl blocks the list's signals, so the rebuild and the row changes below send no
  // UserChoose.
  if (!same) {
    list->clear();
    list->addItems(items);
    // A list that has no current entry makes its first one current when
    // tabbed into, which would choose it for the user: say there is none.
    list->setCurrentIndex(QModelIndex());
  }
  if (list->currentRow() != control.selection) {
    list->setCurrentRow(control.selection);
    if (control.selection < 0) list->clearSelection();
  }
}

void syncIcon(QLabel* label, const Control& control) {
  const QString name = ToQ(control.text);
  // The property caches the icon name, so the pixmap is built again only when the name changes.
  if (label->property("vantory.icon").toString() == name) return;
  label->setProperty("vantory.icon", name);
  label->setPixmap(IconPixmap(control.text));
}

QWidget* makeCombo(const Control& control, QWidget* parent) {
  auto* combo = new DropCombo(control.hwnd, parent);
  const HWND hwnd = control.hwnd;
  // CBS_DROPDOWNLIST is CBS_DROPDOWN plus one more bit: only it lacks the field.
  combo->setEditable((control.style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST);
  combo->setInsertPolicy(QComboBox::NoInsert);
  if (QLineEdit* edit = combo->lineEdit()) {
    // The procedure fills and searches the list itself; Qt's completion
    // would put text in the field that nobody typed.
    combo->setCompleter(nullptr);
    QObject::connect(edit, &QLineEdit::textEdited,
                     [hwnd](const QString& text) { Deliver([&] { UserType(hwnd, FromQ(text)); }); });
  }
  QObject::connect(combo, &QComboBox::activated, [hwnd](int index) { Deliver([&] { UserChoose(hwnd, index); }); });
  return combo;
}

}  // namespace

DropCombo::DropCombo(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd) {}

void DropCombo::syncOpen(bool droppedDown) {
  if (droppedDown == open_) return;
  // byModel_ lets showPopup open without asking the model and keeps closed() from reporting the
  // close back to it.
  byModel_ = true;
  if (droppedDown) {
    showPopup();
  } else {
    hidePopup();
  }
  byModel_ = false;
}

void DropCombo::showPopup() {
  const Control* control = FindControl(hwnd_);
  // The list also opens when the model already has it dropped down; otherwise the click only asks
  // the model, which answers through syncOpen.
  if (byModel_ || (control != nullptr && control->droppedDown)) {
    // The list is as wide as its longest entry, never cut short.
    view()->setTextElideMode(Qt::ElideNone);
    // The scroll bar's width is added only when there are more entries than can show; the 8 pixels
    // are a fixed margin.
    const int scrollBar = count() > maxVisibleItems() ? view()->verticalScrollBar()->sizeHint().width() : 0;
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + scrollBar + 8);
    QComboBox::showPopup();
    open_ = true;
    // The list's window can also close without hidePopup (it is a popup).
    view()->window()->removeEventFilter(this);
    view()->window()->installEventFilter(this);
    return;
  }
  Deliver([this] { UserDropDown(hwnd_); });
}

void DropCombo::hidePopup() {
  QComboBox::hidePopup();
  closed();
}

bool DropCombo::eventFilter(QObject* watched, QEvent* event) {
  // Hiding the popup's window counts as a close even when hidePopup was not called.
  if (event->type() == QEvent::Hide && watched == view()->window()) closed();
  return QComboBox::eventFilter(watched, event);
}

void DropCombo::closed() {
  // The open_ guard makes a hidePopup followed by the Hide event report one close, not two.
  if (!open_) return;
  open_ = false;
  if (!byModel_) Deliver([this] { UserCloseUp(hwnd_); });
}

QWidget* MakeControl(const Control& control, QWidget* parent) {
  const HWND hwnd = control.hwnd;
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::Static: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      QObject::connect(edit, &QLineEdit::textEdited,
                       [hwnd](const QString& text) { Deliver([&] { UserType(hwnd, FromQ(text)); }); });
      widget = edit;
      break;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(parent);
      // A default button still carries the model's BS_DEFPUSHBUTTON look through syncButton.
      button->setAutoDefault(false);  // Enter is the procedure's, not Qt's
      QObject::connect(button, &QPushButton::clicked, [hwnd] { Deliver([&] { UserClick(hwnd); }); });
      widget = button;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new TickBox(parent);
      QObject::connect(box, &QAbstractButton::clicked, [hwnd] { Deliver([&] { UserClick(hwnd); }); });
      widget = box;
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = new TickRadio(parent);
      radio->setAutoExclusive(false);  // the procedure unticks the others
      QObject::connect(radio, &QAbstractButton::clicked, [hwnd] { Deliver([&] { UserClick(hwnd); }); });
      widget = radio;
      break;
    }
    case ControlKind::ComboBox:
      widget = makeCombo(control, parent);
      break;
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      if ((control.style & LBS_FIXEDPITCH) != 0) list->setFont(FixedPitchLike(list->font()));
      QObject::connect(list, &QListWidget::currentRowChanged, [hwnd](int row) {
        // A row of -1 (the list emptied or no current entry) sends nothing.
        if (row >= 0) Deliver([&] { UserChoose(hwnd, row); });
      });
      widget = list;
      break;
    }
    case ControlKind::GroupBox:
      widget = new QGroupBox(ToQ(control.text), parent);
      // The group box and the shaded frame let mouse events pass through to whatever lies beneath
      // them.
      widget->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    case ControlKind::ShadeFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = frame;
      break;
    }
    case ControlKind::Icon:
      widget = new QLabel(parent);
      break;
  }
  // Every kind gets its handle, which HwndAt and the event filter use to map Qt events back to the
  // model.
  SetHwnd(widget, hwnd);
  return widget;
}

QRect ControlGeometry(const QWidget* widget, const Control& control) {
  QRect rect(control.rect.left, control.rect.top, control.rect.right - control.rect.left,
             control.rect.bottom - control.rect.top);
  // A combo's template height includes its open list, so the closed box takes Qt's own height and
  // keeps the template's width.
  if (control.kind == ControlKind::ComboBox) rect.setHeight(widget->sizeHint().height());
  return rect;
}

void SyncControl(QWidget* widget, const Control& control) {
  // Blocks the widget's own signals only; the combo's line edit is a separate object and gets its
  // own blocker below.
  const QSignalBlocker blocker(widget);
  const QRect geometry = ControlGeometry(widget, control);
  if (widget->geometry() != geometry) widget->setGeometry(geometry);
  // WA_Disabled is the widget's own state, whatever its window's is.
  if (widget->testAttribute(Qt::WA_Disabled) == control.enabled) widget->setEnabled(control.enabled);
  // Likewise isHidden equal to visible means a mismatch.
  if (widget->isHidden() == control.visible) widget->setHidden(!control.visible);

  switch (control.kind) {
    case ControlKind::Static:
      syncStatic(static_cast<QLabel*>(widget), control);
      break;
    case ControlKind::Edit:
      syncEdit(static_cast<QLineEdit*>(widget), control);
      break;
    case ControlKind::PushButton:
      syncButton(static_cast<QPushButton*>(widget), control);
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      syncTick(static_cast<QAbstractButton*>(widget), control);
      break;
    case ControlKind::ComboBox: {
      auto* combo = static_cast<DropCombo*>(widget);
      const QSignalBlocker editBlocker(combo->lineEdit());
      syncCombo(combo, control);
      break;
    }
    case ControlKind::ListBox:
      syncList(static_cast<QListWidget*>(widget), control);
      break;
    case ControlKind::GroupBox: {
      auto* group = static_cast<QGroupBox*>(widget);
      if (group->title() != ToQ(control.text)) group->setTitle(ToQ(control.text));
      break;
    }
    case ControlKind::ShadeFrame:
      break;
    case ControlKind::Icon:
      syncIcon(static_cast<QLabel*>(widget), control);
      break;
  }
}

}  // namespace ui::qt
