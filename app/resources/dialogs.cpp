// The dialog templates, one function per window. Positions are in dialog
// units (a quarter of a character across, an eighth of a character down).
//
// The layouts share one grid so the windows look alike: a margin of 8; a
// field row every 16 down, fields 12 high with their label 2 lower so the
// texts line up; rows of shown-only texts every 12; check boxes and radio
// buttons 10 high; buttons 14 high and 50 wide where they fit, centred in a
// row; the message line 10 high along the bottom. A field is as wide as the
// characters it must show at 4 units each, plus its border (and 10 for a
// combo box's arrow). A combo box's rectangle reaches down over its dropped
// list, which may pass the dialog's edge.
#include "app/resources/dialogs.h"

#include "app/resources/ids.h"
#include "platform/ui/ui.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// A shown-only text with id -1, so no code looks it up by id. The four numbers are the left, top,
// right and bottom edges, not a size: label("Version:", 40, 32, 100, 42) is 60 wide and 10 high.
// It is left-aligned unless another static style is passed.
ControlTemplate label(const char* text, int left, int top, int right, int bottom, unsigned style = ui::SS_LEFT) {
  return {ControlKind::Static, -1, text, {left, top, right, bottom}, style};
}
// Any control that code reaches by id. The rectangle is given by its edges as in label, and style
// is added to the kind as passed, so a call with no style sets no extra bits.
ControlTemplate control(ControlKind kind, int id, const char* text, int left, int top, int right, int bottom,
                        unsigned style = 0) {
  return {kind, id, text, {left, top, right, bottom}, style};
}

// An editable combo box. The payee form needs the edit part because it answers CBN_EDITCHANGE when
// a name is typed over the one shown. CBS_SORT makes the box order its list itself, whatever order
// the items are added in.
constexpr unsigned kCombo = ui::CBS_DROPDOWN | ui::CBS_SORT;
// A list-only combo box that cannot be typed in, so the archive and restore drives can only be
// chosen, never typed.
constexpr unsigned kDropList = ui::CBS_DROPDOWNLIST;

// Version and release date are empty statics with ids, so their text has to be set at run time.
// The OK button spans 67 to 117, and its centre, 92, is half of the box's 184 width.
void aboutBox() {
  ui::RegisterDialogTemplate(
      {"AboutBox",
       "About Vantory",
       {0, 0, 184, 112},
       {control(ControlKind::Icon, -1, "VtyIcon", 12, 10, 32, 30),
        label("Vantory Program", 40, 12, 176, 24, ui::SS_CENTER),
        label("Version:", 40, 32, 100, 42),
        control(ControlKind::Static, IDC_ABOUT_VERSION, "", 104, 32, 176, 42),
        label("Release Date:", 40, 46, 100, 56),
        control(ControlKind::Static, IDC_ABOUT_RELEASE_DATE, "", 104, 46, 176, 56),
        control(ControlKind::ShadeFrame, -1, "", 8, 64, 176, 84),
        label("Written using Borland's Paradox Engine", 12, 69, 172, 79, ui::SS_CENTER),
        control(ControlKind::PushButton, IDC_OK, "OK", 67, 92, 117, 106, ui::BS_DEFPUSHBUTTON)}});
}

// The box rectangle {40, 30, 240, 134} is given by its edges like a control's: 200 by 104. The
// category combo box is 12 high as a field but reaches 80, leaving room for its list. Retrieve (40
// to 95) and Exit (105 to 160) are 55 wide. Together they centre on 100, half the width.
void categoryDialog() {
  ui::RegisterDialogTemplate(
      {"CategoryUpdDlg",
       "Category Update",
       {40, 30, 240, 134},
       {label("Category:", 10, 12, 62, 22),
        control(ControlKind::ComboBox, IDC_CATEGORY_LETTER, "", 66, 10, 162, 80, kCombo),
        label("Description:", 10, 30, 62, 40),
        control(ControlKind::Edit, IDC_CATEGORY_DESCRIPTION, "", 66, 28, 190, 40),
        control(ControlKind::CheckBox, IDC_CATEGORY_DELETE, "Delete?", 66, 46, 130, 56),
        control(ControlKind::PushButton, IDC_CATEGORY_ACTION, "Retrieve", 40, 66, 95, 80, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 105, 66, 160, 80),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 88, 194, 98, ui::SS_CENTER)}});
}

// The kinds stand in a panel on the left, the entry fields on the right, so
// both columns are read from the top and the kind comes first.
void withdrawalDialog() {
  // The kind radio buttons step 12 down, from 10 to 94, inside a frame from 6 to 108. The entry
  // fields step 16, from 8 to 88. The category box drops to 160, past the box's own height of 158
  // (170 - 12). The three buttons span 57 to 223 around the centre 140.
  ui::RegisterDialogTemplate(
      {"WithdrawalDlg",
       "Withdrawal",
       {16, 12, 296, 170},
       {control(ControlKind::ShadeFrame, -1, "", 8, 6, 96, 108),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_CHECK, "Check", 14, 10, 90, 20),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_ATM, "ATM", 14, 22, 90, 32),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_SERVICE_CHARGE, "Service Charge", 14, 34, 90, 44),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_ADJUSTMENT, "Adjustment", 14, 46, 90, 56),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_EFTS, "EFTS Transfer", 14, 58, 90, 68),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_TRANSFER_OUT, "Transfer Out", 14, 70, 90, 80),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_COUNTER, "Counter", 14, 82, 90, 92),
        control(ControlKind::RadioButton, IDC_WITHDRAWAL_ONLINE, "Online Banking", 14, 94, 90, 104),
        label("Number:", 104, 10, 144, 20),
        control(ControlKind::Edit, IDC_ITEM_NUMBER, "", 148, 8, 180, 20),
        label("Date:", 104, 26, 144, 36),
        control(ControlKind::Edit, IDC_ITEM_DATE, "", 148, 24, 192, 36),
        label("Payee:", 104, 42, 144, 52),
        control(ControlKind::ComboBox, IDC_ITEM_PAYEE, "", 148, 40, 276, 120, kCombo),
        label("Amount:", 104, 58, 144, 68),
        control(ControlKind::Edit, IDC_ITEM_AMOUNT, "", 148, 56, 192, 68),
        label("Memo:", 104, 74, 144, 84),
        control(ControlKind::Edit, IDC_ITEM_MEMO, "", 148, 72, 276, 84),
        label("Category:", 104, 90, 144, 100),
        control(ControlKind::ComboBox, IDC_ITEM_CATEGORY, "", 148, 88, 244, 160, kCombo),
        control(ControlKind::CheckBox, IDC_ITEM_TAX, "Tax Item", 148, 106, 196, 116),
        control(ControlKind::CheckBox, IDC_CLEAR_ADJUSTMENT, "Clear Adjustment", 200, 106, 276, 116),
        control(ControlKind::PushButton, IDC_OK, "OK", 57, 124, 107, 138, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_SPLIT, "Split", 115, 124, 165, 138),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 173, 124, 223, 138),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 144, 274, 154, ui::SS_CENTER)}});
}

// Here the kind buttons step 16, from 9 to 89, beside the entry rows. Number is created disabled,
// so it shows a value but takes no typing. Payee is a plain static rather than a combo box, so
// nothing can be typed or chosen there. The buttons span 67 to 233 and centre on 150, half of the
// 300 width.
void depositDialog() {
  ui::RegisterDialogTemplate(
      {"Deposit",
       "Deposits",
       {28, 20, 328, 178},
       {control(ControlKind::ShadeFrame, -1, "", 8, 4, 112, 104),
        control(ControlKind::RadioButton, IDC_DEPOSIT_ATM, "ATM", 14, 9, 106, 19),
        control(ControlKind::RadioButton, IDC_DEPOSIT_COUNTER, "Counter", 14, 25, 106, 35),
        control(ControlKind::RadioButton, IDC_DEPOSIT_AUTOMATIC, "Automatic", 14, 41, 106, 51),
        control(ControlKind::RadioButton, IDC_DEPOSIT_ADJUSTMENT, "Adjustment", 14, 57, 106, 67),
        control(ControlKind::RadioButton, IDC_DEPOSIT_REFUND, "Perscription Refund", 14, 73, 106, 83),
        control(ControlKind::RadioButton, IDC_DEPOSIT_TRANSFER_IN, "Transfer In", 14, 89, 106, 99),
        label("Number:", 120, 10, 160, 20),
        control(ControlKind::Edit, IDC_ITEM_NUMBER, "", 164, 8, 196, 20, ui::WS_DISABLED),
        label("Date:", 120, 26, 160, 36),
        control(ControlKind::Edit, IDC_ITEM_DATE, "", 164, 24, 208, 36),
        label("Payee:", 120, 42, 160, 52),
        control(ControlKind::Static, IDC_ITEM_PAYEE, "", 164, 42, 280, 52),
        label("Amount:", 120, 58, 160, 68),
        control(ControlKind::Edit, IDC_ITEM_AMOUNT, "", 164, 56, 208, 68),
        label("Memo:", 120, 74, 160, 84),
        control(ControlKind::Edit, IDC_ITEM_MEMO, "", 164, 72, 292, 84),
        label("Category:", 120, 90, 160, 100),
        control(ControlKind::ComboBox, IDC_ITEM_CATEGORY, "", 164, 88, 260, 160, kCombo),
        control(ControlKind::CheckBox, IDC_CLEAR_ADJUSTMENT, "Clear Adjustment?", 164, 106, 248, 116),
        control(ControlKind::PushButton, IDC_OK, "OK", 67, 124, 117, 138, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_SPLIT, "Split", 125, 124, 175, 138),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 183, 124, 233, 138),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 144, 294, 154, ui::SS_CENTER)}});
}

// The caption is empty, and the centred first label serves as the heading. The categories list
// sorts its lines and uses a fixed-pitch font, so text laid out in columns lines up. It keeps the
// same ids as the entry windows: IDC_ITEM_NUMBER and IDC_ITEM_CATEGORY. The three buttons span 33
// to 199 and centre on 116.
void splitDialog() {
  ui::RegisterDialogTemplate(
      {"SplitDlg",
       "",
       {24, 16, 256, 204},
       {label("Split Category Assignment", 6, 6, 226, 16, ui::SS_CENTER),
        label("Item Number/Payee:", 8, 22, 84, 32),
        control(ControlKind::Static, IDC_ITEM_NUMBER, "", 88, 22, 224, 32),
        label("Item Amount:", 8, 36, 84, 46),
        control(ControlKind::Static, IDC_ITEM_AMOUNT, "", 88, 36, 144, 46),
        label("Categories:", 8, 52, 84, 62),
        control(ControlKind::ListBox, IDC_ITEM_CATEGORY, "", 88, 50, 216, 114, ui::LBS_SORT | ui::LBS_FIXEDPITCH),
        label("Split Amount:", 8, 122, 84, 132),
        control(ControlKind::Edit, IDC_SPLIT_AMOUNT, "", 88, 120, 132, 132),
        label("Remaining Amt:", 8, 138, 84, 148),
        control(ControlKind::Static, IDC_SPLIT_REMAINING, "", 88, 138, 144, 148),
        control(ControlKind::PushButton, IDC_SPLIT_DONE, "Done", 33, 156, 83, 170, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CANCEL, "Cancel", 91, 156, 141, 170),
        control(ControlKind::PushButton, IDM_TRANSACTION_HELP, "Help", 149, 156, 199, 170),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 176, 226, 186, ui::SS_CENTER)}});
}

// The Number box is wide: it shows a whole list line once an item is
// retrieved.
void correctDialog() {
  // Date and amount are right-aligned edits so figures line up on the right. The Number box is 172
  // wide (52 to 224). Split starts disabled, so it cannot be pressed until something enables it.
  // The buttons centre on 116, half of the 232 width.
  ui::RegisterDialogTemplate(
      {"CorrectDlg",
       "Data Corrections",
       {40, 28, 272, 186},
       {label("Number:", 8, 10, 48, 20),
        control(ControlKind::ComboBox, IDC_ITEM_NUMBER, "", 52, 8, 224, 100, kCombo),
        label("Payee:", 8, 26, 48, 36),
        control(ControlKind::Static, IDC_ITEM_PAYEE, "", 52, 26, 224, 36),
        label("Date:", 8, 42, 48, 52),
        control(ControlKind::Edit, IDC_ITEM_DATE, "", 52, 40, 96, 52, ui::ES_RIGHT),
        label("Amount:", 8, 58, 48, 68),
        control(ControlKind::Edit, IDC_ITEM_AMOUNT, "", 52, 56, 96, 68, ui::ES_RIGHT),
        label("Memo:", 8, 74, 48, 84),
        control(ControlKind::Edit, IDC_ITEM_MEMO, "", 52, 72, 180, 84),
        label("Category:", 8, 90, 48, 100),
        control(ControlKind::ComboBox, IDC_ITEM_CATEGORY, "", 52, 88, 148, 160, kCombo),
        control(ControlKind::CheckBox, IDC_CORRECT_UNCLEAR, "Unclear", 52, 106, 100, 116),
        control(ControlKind::CheckBox, IDC_ITEM_TAX, "Tax Item?", 108, 106, 160, 116),
        control(ControlKind::PushButton, IDC_RETRIEVE, "Retrieve", 33, 124, 83, 138, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_SPLIT, "Split", 91, 124, 141, 138, ui::WS_DISABLED),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 149, 124, 199, 138),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 144, 226, 154, ui::SS_CENTER)}});
}

// Like the correction window, but the item is only shown.
void voidDialog() {
  // Every item field is a static, so nothing of the item can be edited. The rows step 12, from 26
  // to 74, as the shown-only grid says. The Unvoid and Delete check boxes are what the Retrieve
  // button acts on. The buttons span 33 to 199 and centre on 116.
  ui::RegisterDialogTemplate(
      {"VoidDlg",
       "Void Checks",
       {52, 36, 284, 178},
       {label("Number:", 8, 10, 48, 20),
        control(ControlKind::ComboBox, IDC_ITEM_NUMBER, "", 52, 8, 224, 100, kCombo),
        label("Payee:", 8, 26, 48, 36),
        control(ControlKind::Static, IDC_ITEM_PAYEE, "", 52, 26, 224, 36),
        label("Date:", 8, 38, 48, 48),
        control(ControlKind::Static, IDC_ITEM_DATE, "", 52, 38, 96, 48),
        label("Amount:", 8, 50, 48, 60),
        control(ControlKind::Static, IDC_ITEM_AMOUNT, "", 52, 50, 96, 60),
        label("Memo:", 8, 62, 48, 72),
        control(ControlKind::Static, IDC_ITEM_MEMO, "", 52, 62, 180, 72),
        label("Category:", 8, 74, 48, 84),
        control(ControlKind::Static, IDC_ITEM_CATEGORY, "", 52, 74, 96, 84),
        control(ControlKind::Static, IDC_ITEM_TAX, "", 108, 74, 160, 84),
        control(ControlKind::CheckBox, IDC_VOID_UNVOID, "Unvoid?", 52, 90, 100, 100),
        control(ControlKind::CheckBox, IDC_VOID_DELETE, "Delete?", 108, 90, 156, 100),
        control(ControlKind::PushButton, IDC_RETRIEVE, "Retrieve", 33, 108, 83, 122, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CANCEL, "Cancel", 91, 108, 141, 122),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 149, 108, 199, 122),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 128, 226, 138, ui::SS_CENTER)}});
}

// Two shaded panels: the item, then the buttons with the message line.
void clearDialog() {
  // The labels are right-aligned and end at 52, so each stands just before its value, which starts
  // at 56. The tax text runs across the whole panel and is centred. The second panel holds the
  // buttons and the message line. The buttons span 21 to 187 and centre on 104, half of the 208
  // width.
  ui::RegisterDialogTemplate(
      {"ClearDlg",
       "Clear Records",
       {64, 44, 272, 200},
       {control(ControlKind::ShadeFrame, -1, "", 6, 6, 202, 102),
        label("Number:", 10, 12, 52, 22, ui::SS_RIGHT),
        label("Payee:", 10, 24, 52, 34, ui::SS_RIGHT),
        label("Date:", 10, 36, 52, 46, ui::SS_RIGHT),
        label("Amount:", 10, 48, 52, 58, ui::SS_RIGHT),
        label("Memo:", 10, 60, 52, 70, ui::SS_RIGHT),
        label("Category:", 10, 72, 52, 82, ui::SS_RIGHT),
        control(ControlKind::Static, IDC_ITEM_NUMBER, "", 56, 12, 196, 22),
        control(ControlKind::Static, IDC_ITEM_PAYEE, "", 56, 24, 196, 34),
        control(ControlKind::Static, IDC_ITEM_DATE, "", 56, 36, 196, 46),
        control(ControlKind::Static, IDC_ITEM_AMOUNT, "", 56, 48, 196, 58),
        control(ControlKind::Static, IDC_ITEM_MEMO, "", 56, 60, 196, 70),
        control(ControlKind::Static, IDC_ITEM_CATEGORY, "", 56, 72, 196, 82),
        control(ControlKind::Static, IDC_ITEM_TAX, "", 10, 86, 198, 96, ui::SS_CENTER),
        control(ControlKind::ShadeFrame, -1, "", 6, 108, 202, 150),
        control(ControlKind::PushButton, IDC_CLEAR_ITEM, "Clear", 21, 114, 71, 128, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CLEAR_SKIP, "Skip", 79, 114, 129, 128),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 137, 114, 187, 128),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 10, 134, 198, 144, ui::SS_CENTER)}});
}

// Three shaded panels: the statement balance, the buttons, the message line.
void balanceDialog() {
  // The box is 150 wide. Its three frames all run from 6 to 144, so the panels line up. The
  // balance is the only edit. Process and Exit span 21 to 129 and centre on 75.
  ui::RegisterDialogTemplate(
      {"BalanceDlg",
       "Bank Balance",
       {76, 52, 226, 152},
       {control(ControlKind::ShadeFrame, -1, "", 6, 6, 144, 44),
        label("Balance:", 12, 14, 48, 24),
        control(ControlKind::Edit, IDC_BALANCE_AMOUNT, "", 52, 12, 96, 24),
        control(ControlKind::CheckBox, IDC_BALANCE_DISPLAY, "Display?", 52, 29, 100, 39),
        control(ControlKind::ShadeFrame, -1, "", 6, 50, 144, 72),
        control(ControlKind::PushButton, IDC_BALANCE_PROCESS, "Process", 21, 54, 71, 68, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 79, 54, 129, 68),
        control(ControlKind::ShadeFrame, -1, "", 6, 78, 144, 94),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 10, 81, 140, 91, ui::SS_CENTER)}});
}

// The account form has no default button: Enter does not press Retrieve.
void accountDialog() {
  // Version and Archived are statics, so the form shows them but they cannot be typed in. Retrieve
  // has no BS_DEFPUSHBUTTON style. The two buttons are 16 apart, not 8, and together they span 38
  // to 154, centred on 96, half of the 192 width.
  ui::RegisterDialogTemplate(
      {"AccountDlg",
       "Account Master Update",
       {40, 30, 232, 220},
       {label("Account ID:", 8, 10, 68, 20),
        control(ControlKind::ComboBox, IDC_ACCOUNT_ID, "", 72, 8, 104, 80, kCombo),
        label("Name:", 8, 26, 68, 36),
        control(ControlKind::Edit, IDC_ACCOUNT_NAME, "", 72, 24, 176, 36),
        label("Bank:", 8, 42, 68, 52),
        control(ControlKind::Edit, IDC_ACCOUNT_BANK, "", 72, 40, 176, 52),
        label("Number:", 8, 58, 68, 68),
        control(ControlKind::Edit, IDC_ACCOUNT_NUMBER, "", 72, 56, 176, 68),
        label("Version:", 8, 74, 68, 84),
        control(ControlKind::Static, IDC_ACCOUNT_VERSION, "", 72, 74, 104, 84),
        label("Next OLB:", 8, 90, 68, 100),
        control(ControlKind::Edit, IDC_ACCOUNT_NEXT_OLB, "", 72, 88, 104, 100),
        label("Next Non-check:", 8, 106, 68, 116),
        control(ControlKind::Edit, IDC_ACCOUNT_NEXT_RECORD, "", 72, 104, 104, 116),
        label("Archived?", 8, 122, 68, 132),
        control(ControlKind::Static, IDC_ACCOUNT_ARCHIVED, "", 72, 122, 108, 132, ui::SS_CENTER),
        control(ControlKind::CheckBox, IDC_ACCOUNT_DELETE, "Delete?", 72, 138, 120, 148),
        control(ControlKind::PushButton, IDC_RETRIEVE, "Retrieve", 38, 156, 88, 170),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 104, 156, 154, 170),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 176, 186, 186, ui::SS_CENTER)}});
}

// No buttons: choosing an account from the list is the answer.
void accountChangeDialog() {
  // The box is only 40 high (80 - 40). The account combo box reaches down to 100, so its dropped
  // list passes the bottom edge by 60. Because the box has no OK or Cancel button, the answer must
  // come from the choice in the list.
  ui::RegisterDialogTemplate(
      {"AccountChgDlg",
       "Change Working Account",
       {60, 40, 236, 80},
       {label("Select Account to Use:", 6, 8, 170, 18, ui::SS_CENTER),
        label("Account:", 8, 24, 44, 34),
        control(ControlKind::ComboBox, IDC_ACCOUNT_ID, "", 48, 22, 168, 100, kCombo)}});
}

// The payee box is editable for three reasons: the payee form refills its list on CBN_DROPDOWN,
// retrieves on CBN_SELCHANGE and starts a new retrieve on CBN_EDITCHANGE. The activity list uses a
// fixed-pitch font so the "%04d %-8s $%-7.2lf" lines form columns. Paid to Date is right-aligned
// to match its "%8.2lf" text. The four buttons are 46 wide with gaps of 8 and fill the width from
// 8 to 216, leaving an 8 margin on each side of the 224 width. They are wide enough for the padded
// "  Add   " and " Modify " labels the form sets.
void payeeDialog() {
  ui::RegisterDialogTemplate(
      {"PayeeDlg",
       "Payee Data Update",
       {30, 24, 254, 242},
       {label("Payee:", 8, 10, 60, 20),
        control(ControlKind::ComboBox, IDC_PAYEE_NAME, "", 64, 8, 192, 100, kCombo),
        label("Description:", 8, 26, 60, 36),
        control(ControlKind::Edit, IDC_PAYEE_DESCRIPTION, "", 64, 24, 192, 36),
        label("Address:", 8, 42, 60, 52),
        control(ControlKind::Edit, IDC_PAYEE_ADDRESS, "", 64, 40, 192, 52),
        label("City/State:", 8, 58, 60, 68),
        control(ControlKind::Edit, IDC_PAYEE_CITY, "", 64, 56, 192, 68),
        control(ControlKind::Edit, IDC_PAYEE_STATE, "", 196, 56, 216, 68),
        label("Zip Code:", 8, 74, 60, 84),
        control(ControlKind::Edit, IDC_PAYEE_ZIP, "", 64, 72, 112, 84),
        label("Phone:", 8, 90, 60, 100),
        control(ControlKind::Edit, IDC_PAYEE_PHONE, "", 64, 88, 124, 100),
        label("Paid to Date:", 8, 106, 60, 116),
        control(ControlKind::Static, IDC_PAYEE_PAID, "", 64, 106, 132, 116, ui::SS_RIGHT),
        control(ControlKind::CheckBox, IDC_PAYEE_DELETE, "Delete?", 136, 106, 184, 116),
        label("Activity:", 8, 122, 60, 132),
        control(ControlKind::ListBox, IDC_PAYEE_ACTIVITY, "", 64, 120, 216, 176, ui::LBS_FIXEDPITCH),
        control(ControlKind::PushButton, IDC_RETRIEVE, "Retrieve", 8, 182, 54, 196, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_PAYEE_NEXT, "Next", 62, 182, 108, 196),
        control(ControlKind::PushButton, IDC_PAYEE_PREVIOUS, "Previous", 116, 182, 162, 196),
        control(ControlKind::PushButton, IDC_EXIT, "Exit", 170, 182, 216, 196),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 202, 218, 212, ui::SS_CENTER)}});
}

// The Copy To edit is only 16 wide (76 to 92), far narrower than the description at 96. OK and
// Cancel span 36 to 144 and centre on 90, half of the 180 width.
void newYearDialog() {
  ui::RegisterDialogTemplate(
      {"NewYearDlg",
       "New Year",
       {60, 40, 240, 120},
       {label("Copy To:", 8, 10, 72, 20),
        control(ControlKind::Edit, IDC_NEW_YEAR_ACCOUNT, "", 76, 8, 92, 20),
        label("New description:", 8, 26, 72, 36),
        control(ControlKind::Edit, IDC_NEW_YEAR_DESCRIPTION, "", 76, 24, 172, 36),
        control(ControlKind::PushButton, IDC_OK, "OK", 36, 44, 86, 58, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CANCEL, "Cancel", 94, 44, 144, 58),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 64, 174, 74, ui::SS_CENTER)}});
}

// The drive box is a list only, so a drive cannot be typed. Its dropped list ends at 60, inside
// the box's height of 96. The buttons span 28 to 136 and centre on 82, half of the 164 width.
void archiveDialog() {
  ui::RegisterDialogTemplate(
      {"ArchiveDlg",
       "Archive",
       {60, 40, 224, 136},
       {label("Archive to floppy disk", 6, 8, 158, 18, ui::SS_CENTER),
        label("Drive:", 18, 26, 46, 36),
        control(ControlKind::ComboBox, IDC_DRIVE, "", 50, 24, 86, 60, kDropList),
        control(ControlKind::CheckBox, IDC_ARCHIVE_DELETE, "Delete after archive?", 50, 42, 146, 52),
        control(ControlKind::PushButton, IDC_OK, "OK", 28, 60, 78, 74, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CANCEL, "Cancel", 86, 60, 136, 74),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 80, 158, 90, ui::SS_CENTER)}});
}

// Laid out like the archive box, minus its delete check box. The buttons and the message line sit
// 16 higher, and the box is 16 shorter: 80 high against 96.
void restoreDialog() {
  ui::RegisterDialogTemplate(
      {"RestoreDlg",
       "Restore",
       {60, 40, 224, 120},
       {label("Restore from floppy disk", 6, 8, 158, 18, ui::SS_CENTER),
        label("Drive:", 18, 26, 46, 36),
        control(ControlKind::ComboBox, IDC_DRIVE, "", 50, 24, 86, 60, kDropList),
        control(ControlKind::PushButton, IDC_OK, "OK", 28, 44, 78, 58, ui::BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, IDC_CANCEL, "Cancel", 86, 44, 136, 58),
        control(ControlKind::Static, IDC_MESSAGE_LINE, "", 6, 64, 158, 74, ui::SS_CENTER)}});
}

}  // namespace

// Each call registers one template under its own name, such as "PayeeDlg" or "Deposit". A window
// is made from its template by that name, so this must run before any of these windows opens. No
// two templates share a name, and the calls do not depend on one another's order.
void RegisterDialogTemplates() {
  aboutBox();
  categoryDialog();
  withdrawalDialog();
  depositDialog();
  splitDialog();
  correctDialog();
  voidDialog();
  clearDialog();
  balanceDialog();
  accountDialog();
  accountChangeDialog();
  payeeDialog();
  newYearDialog();
  archiveDialog();
  restoreDialog();
}
