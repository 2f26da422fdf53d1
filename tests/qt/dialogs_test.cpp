// Dialogs through the Qt backend: which widget shows each control, and that
// what the user does reaches the procedure while the model keeps the truth.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/dialogview.h"
#include "tests/qt/qtfixture.h"

namespace qt_testing {
namespace {

using ui::ControlKind;

// Fixture over the Qt backend fixture. Tests register dialog templates, create dialogs driven by
// the recording procedure, act on the Qt widgets, then settle and compare what the procedure heard
// with the widgets and the model.
class DialogTest : public QtBackendTest {
 protected:
  // A modeless dialog with one control of every kind.
  ui::HWND openEveryControl() {
    // Each control takes a kind, an id, text, then left, top, right and bottom, as the width check
    // below computes right minus left. Id -1 marks controls the tests never look up by id.
    registerDialog("Every", {control(ControlKind::Static, -1, "&Name:", 4, 4, 40, 14),
                             control(ControlKind::Edit, 10, "", 44, 4, 150, 16),
                             control(ControlKind::PushButton, 1, "OK", 4, 110, 50, 124, ui::BS_DEFPUSHBUTTON),
                             control(ControlKind::PushButton, 3, "Exit", 60, 110, 110, 124),
                             control(ControlKind::CheckBox, 20, "Delete?", 4, 22, 80, 32),
                             control(ControlKind::RadioButton, 21, "Check", 4, 36, 80, 46),
                             control(ControlKind::ComboBox, 30, "", 90, 22, 150, 80, ui::CBS_DROPDOWN),
                             control(ControlKind::ComboBox, 31, "", 90, 40, 150, 90, ui::CBS_DROPDOWNLIST),
                             control(ControlKind::ListBox, 40, "", 4, 50, 80, 100),
                             control(ControlKind::GroupBox, -1, "Kind", 2, 18, 84, 48),
                             control(ControlKind::ShadeFrame, -1, "", 88, 96, 190, 106),
                             control(ControlKind::Icon, -1, "TestIcon", 160, 4, 176, 20),
                             control(ControlKind::Static, 999, "", 4, 128, 190, 138, ui::SS_CENTER)});
    // A 2 by 2 icon, so a label pixmap of width 2 later identifies it among the dialog's labels.
    ui::RegisterIcon("TestIcon", 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    const ui::HWND dialog = ui::CreateDialog(0, "Every", 0, recordingProcedure);
    // Settling lets the backend build and show the widgets before the test looks at them.
    settle();
    return dialog;
  }

  ui::HWND item(ui::HWND dialog, int id) { return ui::GetDlgItem(dialog, id); }
};

TEST_F(DialogTest, EachControlKindHasItsWidget) {
  const ui::HWND dialog = openEveryControl();
  ASSERT_NE(dialog, 0u);
  auto* view = widgetFor<QDialog>(dialog);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->windowTitle(), "Every caption");

  struct Expect {
    int id;
    const char* qtClass;
  };
  // The static with id 999 is addressed, so it is checked as a QLabel. The id -1 controls are
  // found by type further down.
  for (const Expect& e : {Expect{10, "QLineEdit"}, Expect{1, "QPushButton"}, Expect{20, "QCheckBox"},
                          Expect{21, "QRadioButton"}, Expect{30, "QComboBox"}, Expect{31, "QComboBox"},
                          Expect{40, "QListWidget"}, Expect{999, "QLabel"}}) {
    QWidget* widget = widgetFor<QWidget>(item(dialog, e.id));
    ASSERT_NE(widget, nullptr) << e.id;
    EXPECT_TRUE(widget->inherits(e.qtClass)) << e.id << " is a " << widget->metaObject()->className();
    // Placed where the model put it; a combo box is as tall as its closed face.
    const ui::Control* model = ui::FindControl(item(dialog, e.id));
    EXPECT_EQ(widget->x(), model->rect.left) << e.id;
    EXPECT_EQ(widget->y(), model->rect.top) << e.id;
    EXPECT_EQ(widget->width(), model->rect.right - model->rect.left) << e.id;
  }
  EXPECT_TRUE(widgetFor<QComboBox>(item(dialog, 30))->isEditable());
  EXPECT_FALSE(widgetFor<QComboBox>(item(dialog, 31))->isEditable());
  EXPECT_TRUE(widgetFor<QPushButton>(item(dialog, 1))->isDefault());
  EXPECT_FALSE(widgetFor<QPushButton>(item(dialog, 3))->isDefault());
  // SS_CENTER must become horizontal centring, checked through the horizontal mask only.
  EXPECT_EQ(widgetFor<QLabel>(item(dialog, 999))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  // The unaddressed ones: a labelled frame, a sunken one, the icon, and the
  // label whose access key leads to the edit after it.
  EXPECT_EQ(view->findChildren<QGroupBox*>().size(), 1);
  EXPECT_EQ(view->findChildren<QGroupBox*>().front()->title(), "Kind");
  bool iconShown = false;
  bool labelled = false;
  for (QLabel* label : view->findChildren<QLabel*>()) {
    iconShown = iconShown || (!label->pixmap().isNull() && label->pixmap().width() == 2);
    // The access-key label must point its buddy at the edit widget of id 10, not merely exist.
    labelled = labelled || (label->text() == "&Name:" && label->buddy() == widgetFor<QLineEdit>(item(dialog, 10)));
  }
  EXPECT_TRUE(iconShown);
  EXPECT_TRUE(labelled);
}

// The check box (20) and radio button (21) both go through the same round trip: the click is
// reported, and only the procedure's answer ticks the button.
TEST_F(DialogTest, ATickComesOnlyFromTheProcedure) {
  const ui::HWND dialog = openEveryControl();
  for (int id : {20, 21}) {
    auto* button = widgetFor<QAbstractButton>(item(dialog, id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click alone changes nothing on screen ...
    EXPECT_FALSE(button->isChecked()) << id;
    const auto seen = heardAfterSettling();
    // ... the procedure heard of it and ticked it.
    EXPECT_EQ(seen, (std::vector<std::pair<int, unsigned>>{{id, ui::BN_CLICKED}})) << id;
    EXPECT_TRUE(button->isChecked()) << id;
    // The model agrees with the widget once the procedure has ticked it.
    EXPECT_EQ(ui::IsDlgButtonChecked(dialog, id), 1) << id;
  }
}

// Each call changes state from the program side. None may come back to the procedure as a
// notification, yet every widget must show the change.
TEST_F(DialogTest, WhatTheProgramChangesSendsNothing) {
  const ui::HWND dialog = openEveryControl();
  ui::SetDlgItemText(dialog, 10, "typed by the program");
  ui::ListAdd(dialog, 30, "one");
  ui::ListSetSel(dialog, 30, 0);
  ui::ListAdd(dialog, 40, "row");
  ui::ListSetSel(dialog, 40, 0);
  ui::CheckDlgButton(dialog, 20, 1);
  ui::SetDlgItemText(dialog, 1, "Update");
  ui::EnableWindow(item(dialog, 10), false);

  EXPECT_TRUE(heardAfterSettling().empty());
  EXPECT_EQ(widgetFor<QLineEdit>(item(dialog, 10))->text(), "typed by the program");
  EXPECT_FALSE(widgetFor<QLineEdit>(item(dialog, 10))->isEnabled());
  EXPECT_EQ(widgetFor<QComboBox>(item(dialog, 30))->currentText(), "one");
  EXPECT_EQ(widgetFor<QListWidget>(item(dialog, 40))->currentRow(), 0);
  EXPECT_TRUE(widgetFor<QCheckBox>(item(dialog, 20))->isChecked());
  EXPECT_EQ(widgetFor<QPushButton>(item(dialog, 1))->text(), "Update");
}

TEST_F(DialogTest, TypingReachesTheModelWithinTheLimit) {
  const ui::HWND dialog = openEveryControl();
  // A limit of 4 is set, so of the six typed keys only "abcd" is kept, and each accepted character
  // gives one EN_CHANGE: four in total, none for the rejected two.
  ui::LimitText(dialog, 10, 4);
  settle();
  auto* edit = widgetFor<QLineEdit>(item(dialog, 10));
  QTest::keyClicks(edit, "abcdef");
  const auto seen = heardAfterSettling();
  EXPECT_EQ(ui::WindowText(item(dialog, 10)), "abcd");
  EXPECT_EQ(edit->text(), "abcd");
  EXPECT_EQ(seen.size(), 4u);
  for (const auto& [id, code] : seen) EXPECT_EQ(std::make_pair(id, code), std::make_pair(10, ui::EN_CHANGE));
}

TEST_F(DialogTest, AComboListOpensAfterTheProcedureFilledIt) {
  const ui::HWND dialog = openEveryControl();
  auto* combo = widgetFor<QComboBox>(item(dialog, 30));
  // The popup request is held back until the procedure has answered CBN_DROPDOWN, which is when
  // the three entries appear.
  combo->showPopup();
  // Not yet: the procedure has not heard of it.
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_EQ(combo->count(), 0);

  const auto opened = heardAfterSettling();
  EXPECT_EQ(opened, (std::vector<std::pair<int, unsigned>>{{30, ui::CBN_DROPDOWN}}));
  EXPECT_TRUE(combo->view()->isVisible());
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(1), "beta");

  // Picking an entry in the open list.
  combo->view()->setCurrentIndex(combo->model()->index(1, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  const auto chosen = heardAfterSettling();
  EXPECT_EQ(chosen, (std::vector<std::pair<int, unsigned>>{{30, ui::CBN_SELCHANGE}}));
  EXPECT_FALSE(combo->view()->isVisible());
  const ui::Control* model = ui::FindControl(item(dialog, 30));
  EXPECT_EQ(model->selection, 1);
  EXPECT_EQ(model->text, "beta");
  EXPECT_FALSE(model->droppedDown);
  EXPECT_EQ(combo->currentText(), "beta");
}

TEST_F(DialogTest, DialogKeysGoToTheProgram) {
  const ui::HWND dialog = openEveryControl();
  ui::SetFocus(item(dialog, 10));
  settle();
  auto* edit = widgetFor<QLineEdit>(item(dialog, 10));
  // Return and Enter both become VK_RETURN, Escape and F1 pass through, and PageDown and Home stay
  // with Qt's edit, producing no WM_KEYDOWN.
  struct Case {
    Qt::Key key;
    ui::WPARAM code;  // 0: Qt keeps the key
  };
  for (const Case& c : {Case{Qt::Key_Return, ui::VK_RETURN}, Case{Qt::Key_Enter, ui::VK_RETURN},
                        Case{Qt::Key_Escape, ui::VK_ESCAPE}, Case{Qt::Key_F1, ui::VK_F1}, Case{Qt::Key_PageDown, 0},
                        Case{Qt::Key_Home, 0}}) {
    QTest::keyClick(edit, c.key);
    std::vector<ui::WPARAM> keys;
    for (const ui::MSG& msg : settle()) {
      if (msg.message == ui::WM_KEYDOWN) keys.push_back(msg.wParam);
    }
    EXPECT_EQ(keys, c.code == 0 ? std::vector<ui::WPARAM>{} : std::vector<ui::WPARAM>{c.code}) << c.key;
    // Neither Return nor Escape may close the dialog by Qt's own handling.
    EXPECT_TRUE(ui::IsWindow(dialog));
  }
}

// Qt's own default button must not press itself: Enter reaches the
// program's keyboard handling, which presses one button, the model's choice.
TEST_F(DialogTest, EnterPressesOnlyTheButtonTheModelChooses) {
  // Both templates are identical except for Retrieve's style, so any difference in the outcome
  // comes from the default-button flag alone.
  const auto buttons = [](unsigned retrieveStyle) {
    return std::vector<ui::ControlTemplate>{
        control(ControlKind::Edit, 10, "", 4, 4, 150, 16),
        control(ControlKind::PushButton, 105, "Retrieve", 4, 110, 50, 124, retrieveStyle),
        control(ControlKind::PushButton, 109, "Next", 60, 110, 110, 124)};
  };
  registerDialog("WithDefault", buttons(ui::BS_DEFPUSHBUTTON));
  registerDialog("NoDefault", buttons(0));
  struct Case {
    const char* dialog;
    int focus;
    int pressed;  // 0: none
  };
  // With a default button, Enter from the edit presses Retrieve (105), but focus on Next (109)
  // presses Next. Without a default, Enter from the edit presses nothing, and focus on Retrieve
  // presses Retrieve.
  for (const Case& c : {Case{"WithDefault", 10, 105}, Case{"WithDefault", 109, 109}, Case{"NoDefault", 10, 0},
                        Case{"NoDefault", 105, 105}}) {
    SCOPED_TRACE(std::string(c.dialog) + " from " + std::to_string(c.focus));
    const ui::HWND dialog = ui::CreateDialog(0, c.dialog, 0, recordingProcedure);
    ui::SetFocus(item(dialog, c.focus));
    settle();
    QWidget* focused = widgetFor<QWidget>(item(dialog, c.focus));
    ASSERT_NE(focused, nullptr);
    // Return and Enter must each give exactly one click, never a second one from Qt's default
    // button.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QTest::keyClick(focused, key);
      const auto seen = heardAfterSettling(dialog);
      if (c.pressed == 0) {
        EXPECT_TRUE(seen.empty()) << key;
      } else {
        EXPECT_EQ(seen, (std::vector<std::pair<int, unsigned>>{{c.pressed, ui::BN_CLICKED}})) << key;
      }
    }
    // Each case destroys its dialog, so the next case's notifications come from one dialog only.
    ui::DestroyWindow(dialog);
    settle();
  }
}

TEST_F(DialogTest, AListOfColumnsHasAFixedPitchFont) {
  registerDialog("Lists", {control(ControlKind::ListBox, 40, "", 4, 4, 100, 60, ui::LBS_FIXEDPITCH),
                           control(ControlKind::ListBox, 41, "", 104, 4, 196, 60)});
  const ui::HWND dialog = ui::CreateDialog(0, "Lists", 0, recordingProcedure);
  ui::ListAdd(dialog, 40, "0101 01/05/92 $12.50  ");
  settle();
  const QFont columns = widgetFor<QListWidget>(item(dialog, 40))->font();
  const QFont plain = widgetFor<QListWidget>(item(dialog, 41))->font();
  EXPECT_TRUE(QFontInfo(columns).fixedPitch());
  EXPECT_FALSE(QFontInfo(plain).fixedPitch()) << "only the list that asks for it";
  // The fixed-pitch list keeps the plain list's pixel size, so only the face changes.
  EXPECT_EQ(QFontInfo(columns).pixelSize(), QFontInfo(plain).pixelSize());
  const QFontMetrics metrics(columns);
  // Both strings have 22 characters. With a fixed pitch, narrow digits and wide letters advance
  // alike, so the column text lines up.
  EXPECT_EQ(metrics.horizontalAdvance("0111 11/11/11 $1.11   "), metrics.horizontalAdvance("MMMM WW/WW/WW $W.WW   "));
}

TEST_F(DialogTest, FocusFollowsTheModelAndTheUser) {
  const ui::HWND dialog = openEveryControl();
  auto* view = widgetFor<QDialog>(dialog);
  // The window is activated first, so setting the focus can land on a widget in it.
  view->activateWindow();
  settle();
  ui::SetFocus(item(dialog, 10));
  settle();
  EXPECT_TRUE(widgetFor<QLineEdit>(item(dialog, 10))->hasFocus());

  // Tab moves on natively; the model hears where the focus went.
  QTest::keyClick(widgetFor<QLineEdit>(item(dialog, 10)), Qt::Key_Tab);
  settle();
  QWidget* now = QApplication::focusWidget();
  ASSERT_NE(now, nullptr);
  // Tab is left to Qt. The widget that now has focus must be another control, and ui::GetFocus
  // must report that same control.
  EXPECT_NE(ui::qt::HwndAt(now), item(dialog, 10));
  EXPECT_EQ(ui::GetFocus(), ui::qt::HwndAt(now));
}

TEST_F(DialogTest, TheUserActivatingAWindowTellsTheModel) {
  const ui::HWND first = openEveryControl();
  const ui::HWND second = ui::CreateDialog(0, "Every", 0, recordingProcedure);
  settle();
  // The dialog created last is the active one until the user activates the first.
  ASSERT_EQ(ui::GetActiveWindow(), second);
  widgetFor<QDialog>(first)->activateWindow();
  settle();
  EXPECT_EQ(ui::GetActiveWindow(), first);
  EXPECT_TRUE(widgetFor<QDialog>(first)->isActiveWindow());
}

TEST_F(DialogTest, TheCloseBoxAsksTheProcedure) {
  const ui::HWND dialog = openEveryControl();
  auto* view = widgetFor<QDialog>(dialog);
  // Closing the Qt window must become WM_CLOSE for the procedure rather than an immediate close.
  view->close();
  const auto seen = settle();
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [dialog](const ui::MSG& m) { return m.hwnd == dialog && m.message == ui::WM_CLOSE; }));
  // The recording procedure does not end the dialog, so it stays.
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(ui::IsWindow(dialog));
}

TEST_F(DialogTest, ADestroyedDialogIsHiddenAtOnceAndDeletedFromTheLoop) {
  const ui::HWND dialog = openEveryControl();
  // The QPointer becomes null once the QDialog is deleted, which shows when the deletion happens.
  const QPointer<QDialog> view = widgetFor<QDialog>(dialog);
  ui::DestroyWindow(dialog);
  ASSERT_FALSE(view.isNull());
  // Destroying the dialog hides it at once, while the widget object itself still exists.
  EXPECT_FALSE(view->isVisible());
  // A posted message gives waitForInput something to return for, and the pending deletion is
  // carried out in that pass.
  ui::PostMessage(0, ui::WM_USER, 0, 0);
  backend_->waitForInput();  // something is queued: returns at once
  EXPECT_TRUE(view.isNull());
}

TEST_F(DialogTest, ARightAlignedEditShowsItsTextAgainstTheRightEdge) {
  registerDialog("Aligned", {control(ControlKind::Edit, 10, "", 4, 4, 60, 16, ui::ES_RIGHT),
                             control(ControlKind::Edit, 11, "", 4, 20, 60, 32)});
  const ui::HWND dialog = ui::CreateDialog(0, "Aligned", 0, recordingProcedure);
  ui::SetDlgItemText(dialog, 10, "12.50");
  settle();
  // ES_RIGHT becomes right alignment, and an edit without it stays left aligned.
  EXPECT_EQ(widgetFor<QLineEdit>(item(dialog, 10))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(widgetFor<QLineEdit>(item(dialog, 11))->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST_F(DialogTest, TheProgramsSelectionIsMadeOnceAndTypedOver) {
  const ui::HWND dialog = openEveryControl();
  widgetFor<QDialog>(dialog)->activateWindow();
  ui::SetDlgItemText(dialog, 10, "40.00");
  ui::SetFocus(item(dialog, 10));
  // Selecting from 0 to -1 selects all of the text, so typing "15" replaces "40.00" entirely.
  ui::EditSetSel(dialog, 10, 0, -1);
  settle();
  auto* edit = widgetFor<QLineEdit>(item(dialog, 10));
  EXPECT_EQ(edit->selectedText(), "40.00");
  QTest::keyClicks(edit, "15");
  settle();
  EXPECT_EQ(ui::WindowText(item(dialog, 10)), "15");

  // Whatever else changes, the user's caret stays where the user put it.
  edit->setCursorPosition(1);
  ui::SetDlgItemText(dialog, 999, "something else");
  settle();
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(edit->cursorPosition(), 1);
}

// A list box whose entries stand for actions (the split dialog's) must not
// choose its first entry by itself when the user tabs into it.
TEST_F(DialogTest, TabbingIntoAListChoosesNothing) {
  const ui::HWND dialog = openEveryControl();
  widgetFor<QDialog>(dialog)->activateWindow();
  for (const char* entry : {"W Withdrawals", "D Deposit"}) ui::ListAdd(dialog, 40, entry);
  settle();
  auto* list = widgetFor<QListWidget>(item(dialog, 40));
  // Focus arrives by Tab, as when the user tabs into the list, which is the case where a selection
  // must not be made automatically.
  list->setFocus(Qt::TabFocusReason);
  const auto seen = heardAfterSettling();
  ASSERT_TRUE(list->hasFocus());
  EXPECT_TRUE(seen.empty()) << seen.size() << " commands, the first from " << seen.front().first;
  // -1 in the model means no entry is chosen.
  EXPECT_EQ(ui::ListGetSel(dialog, 40), -1);
}

TEST_F(DialogTest, MessageLineColours) {
  registerDialog("Coloured", {control(ControlKind::Static, 999, "", 4, 4, 190, 14, ui::SS_CENTER)});
  // Returns true for WM_INITDIALOG and false for other messages. For WM_CTLCOLOR it sets red text
  // on white on the device context passed in wParam and returns true, so the colours apply.
  const ui::HWND dialog = ui::CreateDialog(0, "Coloured", 0, [](ui::HWND, ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
    if (message != ui::WM_CTLCOLOR) return message == ui::WM_INITDIALOG;
    ui::SetTextColor(static_cast<ui::HDC>(wParam), ui::RGB(255, 0, 0));
    ui::SetBkColor(static_cast<ui::HDC>(wParam), ui::RGB(255, 255, 255));
    return true;
  });
  ui::SetDlgItemText(dialog, 999, "Category was added");
  settle();
  auto* label = widgetFor<QLabel>(ui::GetDlgItem(dialog, 999));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Category was added");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // The background fill must be turned on, or the white background colour would not be painted.
  EXPECT_TRUE(label->autoFillBackground());
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 255));
}

// Each line keeps the colours its own WM_CTLCOLOR answer gave, and a line
// the procedure stops colouring takes the dialog's look again.
TEST_F(DialogTest, EachStaticLineHasItsOwnColours) {
  registerDialog("TwoColours", {control(ControlKind::Static, 807, "", 4, 4, 190, 14, ui::SS_CENTER),
                                control(ControlKind::Static, 999, "", 4, 20, 190, 30, ui::SS_CENTER),
                                control(ControlKind::Static, 800, "", 4, 36, 190, 46)});
  // The procedure is a lambda without captures, so it reads this flag as a static local, and the
  // test can change the answer between redraws.
  static bool blueMark;
  blueMark = true;
  const auto procedure = [](ui::HWND, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
    if (message != ui::WM_CTLCOLOR) return message == ui::WM_INITDIALOG;
    const int id = ui::GetDlgCtrlID(static_cast<ui::HWND>(lParam));
    if (id == 800 || (id == 807 && !blueMark)) return false;
    ui::SetTextColor(static_cast<ui::HDC>(wParam), id == 807 ? ui::RGB(0, 0, 255) : ui::RGB(255, 0, 0));
    ui::SetBkColor(static_cast<ui::HDC>(wParam), ui::RGB(255, 255, 255));
    return true;
  };
  const ui::HWND dialog = ui::CreateDialog(0, "TwoColours", 0, procedure);
  ui::SetDlgItemText(dialog, 807, "*** Tax Item ***");
  ui::SetDlgItemText(dialog, 999, "Item was skipped");
  ui::SetDlgItemText(dialog, 800, "102");
  settle();
  auto* mark = widgetFor<QLabel>(ui::GetDlgItem(dialog, 807));
  auto* line = widgetFor<QLabel>(ui::GetDlgItem(dialog, 999));
  auto* number = widgetFor<QLabel>(ui::GetDlgItem(dialog, 800));
  ASSERT_TRUE(mark != nullptr && line != nullptr && number != nullptr);
  EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // The dialog's own text colour is what an uncoloured line must match.
  const QColor plainText = widgetFor<QDialog>(dialog)->palette().color(QPalette::WindowText);
  EXPECT_EQ(number->palette().color(QPalette::WindowText), plainText);
  EXPECT_FALSE(number->autoFillBackground());

  blueMark = false;
  // Setting the text again makes the line ask for its colours afresh, and this time it gets the
  // false answer.
  ui::SetDlgItemText(dialog, 807, "");
  settle();
  EXPECT_EQ(mark->palette().color(QPalette::WindowText), plainText);
  EXPECT_FALSE(mark->autoFillBackground());
  // The other coloured line keeps its red, because each line's colours come from its own answer.
  EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

}  // namespace
}  // namespace qt_testing
