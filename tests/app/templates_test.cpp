// The dialog templates against what their windows need: every control a
// window addresses, with its kind, text and style, the label beside it and
// room for what it shows; and a layout in which nothing overlaps and
// everything lies inside the dialog. Then the menus and accelerator tables:
// every command with its text and number. The numbers are written out here,
// not taken from the program's names, so a wrong name fails.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/model.h"
#include "platform/ui/ui.h"
#include "app/resources/resources.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;
using ui::RECT;

constexpr unsigned kCombo = ui::CBS_DROPDOWN | ui::CBS_SORT;
// Style that every editable combo box in the table is expected to carry exactly: a drop-down whose
// list is kept sorted.
constexpr unsigned kDefault = ui::BS_DEFPUSHBUTTON;
// Default style of headings, and the style the message lines are built with.
constexpr unsigned kCentred = ui::SS_CENTER;

// Dialog units per average character, as the units are defined.
constexpr int kUnitsPerChar = 4;
// A closed combo box is as tall as an edit field; the rest of its rectangle
// is the dropped list, which may reach past the dialog's edge.
constexpr int kComboFieldHeight = 12;

// Turns a sample of the widest text into a character count; for example, chars("W - ") + 15 gives
// 4 + 15 = 19 characters.
constexpr int chars(std::string_view text) { return static_cast<int>(text.size()); }

// A control the window addresses. label: the text of the label left of it,
// or nullptr. room: characters it must show at once (0: its own text).
struct Named {
  // The control's number in the template, or -1 for an unnamed static, which is then found by its
  // text.
  int id;
  ControlKind kind;
  // The exact text the template must give it; empty for fields, which the window fills in at run
  // time.
  const char* text;
  // Compared for equality, so each style bit the template sets must be listed here, and no others.
  unsigned style;
  const char* label;
  // Zero makes the width check use the length of text instead.
  int room;
};

// One row of the parameterised suite: the template name looked up in the model, its exact caption,
// and the controls checked against it.
struct Window {
  const char* name;
  const char* caption;
  std::vector<Named> controls;
};

// gtest prints a parameter with this instead of dumping its bytes, so failure output names the
// dialog.
void PrintTo(const Window& window, std::ostream* out) { *out << window.name; }

// Fields have empty text in the template, so room must be given for the width check to mean
// anything.
Named field(int id, ControlKind kind, const char* label, int room, unsigned style = 0) {
  return {id, kind, "", style, label, room};
}
// Room 0, so the width needed is measured from the button's own caption.
Named button(int id, const char* text, unsigned style = 0) {
  return {id, ControlKind::PushButton, text, style, nullptr, 0};
}
// A check box or radio button, sized from its own text like a button.
Named tick(int id, ControlKind kind, const char* text) { return {id, kind, text, 0, nullptr, 0}; }
// Headings have id -1 and no label; they are found by text among the unnamed statics.
Named heading(const char* text, unsigned style = kCentred) { return {-1, ControlKind::Static, text, style, nullptr, 0}; }
// The message line, wide enough for the window's longest message.
Named messageLine(std::string_view longest) { return field(999, ControlKind::Static, nullptr, chars(longest), kCentred); }

// The list lines of the correction and void windows: "%04d-(%5.2lf)%-20.20s".
constexpr int kItemLine = chars("0101-(12345.67)") + 20;

// Built once on first call as a function-local static, so ValuesIn and the name generator both
// read the same rows. For example, the Category combo box of CategoryUpdDlg needs 19 characters,
// so its width must be at least 4 * 19 + 16 = 92 units.
const std::vector<Window>& windows() {
  using K = ControlKind;
  static const std::vector<Window> table = {
      {"AboutBox",
       "About Vantory",
       {heading("Vantory Program"), field(846, K::Static, "Version:", 8), field(805, K::Static, "Release Date:", 8),
        heading("Written using Borland's Paradox Engine"), button(1, "OK", kDefault)}},
      {"CategoryUpdDlg",
       "Category Update",
       {field(825, K::ComboBox, "Category:", chars("W - ") + 15, kCombo), field(890, K::Edit, "Description:", 15),
        tick(110, K::CheckBox, "Delete?"), button(1, "Retrieve", kDefault), button(3, "Exit"),
        messageLine("You must select or enter a Category")}},
      {"WithdrawalDlg",
       "Withdrawal",
       {tick(350, K::RadioButton, "Check"), tick(365, K::RadioButton, "ATM"),
        tick(355, K::RadioButton, "Service Charge"), tick(370, K::RadioButton, "Adjustment"),
        tick(360, K::RadioButton, "EFTS Transfer"), tick(375, K::RadioButton, "Transfer Out"),
        tick(380, K::RadioButton, "Counter"), tick(362, K::RadioButton, "Online Banking"),
        field(800, K::Edit, "Number:", 5), field(805, K::Edit, "Date:", 8),
        field(810, K::ComboBox, "Payee:", 25, kCombo), field(820, K::Edit, "Amount:", 8),
        field(815, K::Edit, "Memo:", 30), field(825, K::ComboBox, "Category:", chars("W - ") + 15, kCombo),
        tick(807, K::CheckBox, "Tax Item"), tick(750, K::CheckBox, "Clear Adjustment"), button(1, "OK", kDefault),
        button(175, "Split"), button(3, "Exit"), messageLine("A check with that number already exists")}},
      {"Deposit",
       "Deposits",
       {tick(300, K::RadioButton, "ATM"), tick(315, K::RadioButton, "Counter"),
        tick(305, K::RadioButton, "Automatic"), tick(320, K::RadioButton, "Adjustment"),
        tick(310, K::RadioButton, "Perscription Refund"), tick(325, K::RadioButton, "Transfer In"),
        field(800, K::Edit, "Number:", 5, ui::WS_DISABLED), field(805, K::Edit, "Date:", 8),
        field(810, K::Static, "Payee:", 25), field(820, K::Edit, "Amount:", 8), field(815, K::Edit, "Memo:", 30),
        field(825, K::ComboBox, "Category:", chars("W - ") + 15, kCombo),
        tick(750, K::CheckBox, "Clear Adjustment?"), button(1, "OK", kDefault), button(175, "Split"),
        button(3, "Exit"), messageLine("An invalid date was entered")}},
      {"SplitDlg",
       "",
       {heading("Split Category Assignment"), field(800, K::Static, "Item Number/Payee:", chars("12345; ") + 25),
        field(820, K::Static, "Item Amount:", 8),
        field(825, K::ListBox, "Categories:", chars("W-12345.67 ()") + 15, ui::LBS_SORT | ui::LBS_FIXEDPITCH),
        field(822, K::Edit, "Split Amount:", 8), field(823, K::Static, "Remaining Amt:", 8),
        button(3, "Done", kDefault), button(2, "Cancel"), button(410, "Help"),
        messageLine("You must completely exhaust the remaining amount!!!")}},
      {"CorrectDlg",
       "Data Corrections",
       {field(800, K::ComboBox, "Number:", kItemLine, kCombo), field(810, K::Static, "Payee:", 25),
        field(805, K::Edit, "Date:", 8, ui::ES_RIGHT), field(820, K::Edit, "Amount:", 9, ui::ES_RIGHT),
        field(815, K::Edit, "Memo:", 30), field(825, K::ComboBox, "Category:", chars("W - ") + 15, kCombo),
        tick(115, K::CheckBox, "Unclear"),
        tick(807, K::CheckBox, "Tax Item?"), button(105, "Retrieve", kDefault),
        button(175, "Split", ui::WS_DISABLED), button(3, "Exit"), messageLine("An invalid date was entered")}},
      {"VoidDlg",
       "Void Checks",
       {field(800, K::ComboBox, "Number:", kItemLine, kCombo), field(810, K::Static, "Payee:", 25),
        field(805, K::Static, "Date:", 8), field(820, K::Static, "Amount:", 8), field(815, K::Static, "Memo:", 30),
        field(825, K::Static, "Category:", chars("SPLIT")), field(807, K::Static, nullptr, chars("Tax Item")),
        tick(117, K::CheckBox, "Unvoid?"), tick(846, K::CheckBox, "Delete?"), button(105, "Retrieve", kDefault),
        button(2, "Cancel"), button(3, "Exit"), messageLine("You must enter/select a number")}},
      {"ClearDlg",
       "Clear Records",
       {field(800, K::Static, "Number:", 5), field(810, K::Static, "Payee:", 25), field(805, K::Static, "Date:", 8),
        field(820, K::Static, "Amount:", 8), field(815, K::Static, "Memo:", 30),
        field(825, K::Static, "Category:", chars("SPLIT")),
        field(807, K::Static, nullptr, chars("*** Tax Item ***"), kCentred), button(1, "Clear", kDefault),
        button(2, "Skip"), button(3, "Exit"), messageLine("No open items to clear")}},
      {"BalanceDlg",
       "Bank Balance",
       {field(855, K::Edit, "Balance:", 8), tick(745, K::CheckBox, "Display?"), button(1, "Process", kDefault),
        button(3, "Exit"), messageLine("")}},
      {"AccountDlg",
       "Account Master Update",
       {field(880, K::ComboBox, "Account ID:", 1, kCombo), field(882, K::Edit, "Name:", 20),
        field(884, K::Edit, "Bank:", 20), field(800, K::Edit, "Number:", 20), field(101, K::Static, "Version:", 4),
        field(900, K::Edit, "Next OLB:", 5), field(901, K::Edit, "Next Non-check:", 5),
        field(849, K::Static, "Archived?", chars("Restored"), kCentred), tick(110, K::CheckBox, "Delete?"),
        button(105, "Retrieve"), button(3, "Exit"), messageLine("You cant delete the default account!!!")}},
      {"AccountChgDlg",
       "Change Working Account",
       {heading("Select Account to Use:"), field(880, K::ComboBox, "Account:", chars("0 - ") + 20, kCombo)}},
      {"PayeeDlg",
       "Payee Data Update",
       {field(810, K::ComboBox, "Payee:", 25, kCombo), field(827, K::Edit, "Description:", 25),
        field(830, K::Edit, "Address:", 25), field(835, K::Edit, "City/State:", 25), field(840, K::Edit, nullptr, 2),
        field(845, K::Edit, "Zip Code:", 10), field(850, K::Edit, "Phone:", 12),
        field(855, K::Static, "Paid to Date:", 9, ui::SS_RIGHT), tick(110, K::CheckBox, "Delete?"),
        field(108, K::ListBox, "Activity:", chars("0101 01/05/92 $12345.67"), ui::LBS_FIXEDPITCH),
        button(105, "Retrieve", kDefault),
        button(109, "Next"), button(111, "Previous"), button(3, "Exit"),
        messageLine("Payee information not in database")}},
      {"NewYearDlg",
       "New Year",
       {field(880, K::Edit, "Copy To:", 1), field(827, K::Edit, "New description:", 20),
        button(1, "OK", kDefault), button(2, "Cancel"), messageLine("Account cannot exist,try again")}},
      {"ArchiveDlg",
       "Archive",
       {heading("Archive to floppy disk"), field(101, K::ComboBox, "Drive:", 2, ui::CBS_DROPDOWNLIST),
        tick(110, K::CheckBox, "Delete after archive?"), button(1, "OK", kDefault), button(2, "Cancel"),
        messageLine("Copying category table...")}},
      {"RestoreDlg",
       "Restore",
       {heading("Restore from floppy disk"), field(101, K::ComboBox, "Drive:", 2, ui::CBS_DROPDOWNLIST),
        button(1, "OK", kDefault), button(2, "Cancel"), messageLine("Restoring from drive B:")}},
  };
  return table;
}

// Frames are the only controls that others are allowed to overlap, and then only wholly.
bool isFrame(const ControlTemplate& c) { return c.kind == ControlKind::GroupBox || c.kind == ControlKind::ShadeFrame; }

// What the user sees of a control: a combo box without its list.
RECT shown(const ControlTemplate& c) {
  // A combo box's template rectangle includes its dropped list; only the top kComboFieldHeight
  // units count as shown.
  RECT r = c.rect;
  // For example, a combo box at top 20 and bottom 120 is treated as 20..32, so its list may pass
  // the dialog's edge or cover controls below it.
  if (c.kind == ControlKind::ComboBox) r.bottom = r.top + kComboFieldHeight;
  return r;
}

bool overlap(const RECT& a, const RECT& b) {
  // Strict comparisons, so rectangles that only share an edge do not overlap: a.right 50 and
  // b.left 50 gives 50 < 50, which is false.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
  // Edges are inclusive, so a control may touch the edge of the dialog or of its frame.
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Width for room characters, with the control's own border, box or arrow.
int widthFor(ControlKind kind, int room) {
  // For example, an Edit with room 8 needs 4 * 8 + 6 = 38 units.
  const int text = kUnitsPerChar * room;
  // Every kind has a case here; the return after the switch only covers a value outside the listed
  // kinds.
  switch (kind) {
    case ControlKind::Edit:
      // An edit field's border on both sides.
      return text + 6;
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      return text + 16;  // border and arrow or scroll bar
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      // The box or circle drawn before the text.
      return text + 12;
    case ControlKind::PushButton:
      // The button's raised frame around its caption.
      return text + 8;
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::ShadeFrame:
    case ControlKind::Icon:
      // Statics and frames show bare text, with nothing drawn around it.
      return text;
  }
  return text;
}

// Used only in failure messages; frames are named generically, without their number or text.
std::string describe(const ControlTemplate& c) {
  if (isFrame(c)) return "a frame";
  return "control " + std::to_string(c.id) + " \"" + c.text + "\"";
}

// Only unnamed statics (id -1) count as labels. The first exact match wins, so two labels with the
// same text always resolve to the earlier one.
const ControlTemplate* findLabel(const DialogTemplate& dialog, std::string_view text) {
  for (const ControlTemplate& c : dialog.controls) {
    if (c.id == -1 && c.kind == ControlKind::Static && c.text == text) return &c;
  }
  return nullptr;
}

// Named controls are matched by number, the first one in template order; headings are matched by
// text through findLabel.
const ControlTemplate* find(const DialogTemplate& dialog, const Named& named) {
  if (named.id == -1) return findLabel(dialog, named.text);
  for (const ControlTemplate& c : dialog.controls) {
    if (c.id == named.id) return &c;
  }
  return nullptr;
}

// Runs once for each Window row, with a fresh model each time.
class Templates : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    // Reset before registering, so each dialog is read from a model that no earlier test has
    // touched.
    ui::ResetModel();
    RegisterResources();
    dialog_ = ui::FindDialogTemplate(GetParam().name);
    // A fatal failure in SetUp makes gtest skip the test body, so dialog_ is never null in the
    // tests below.
    ASSERT_NE(dialog_, nullptr) << GetParam().name;
  }
  // Resets again so that nothing this suite registers is left for the menu and accelerator tests.
  void TearDown() override { ui::ResetModel(); }

  const DialogTemplate* dialog_ = nullptr;
};

TEST_P(Templates, HasTheControlsItsWindowAddresses) {
  // Exact match; SplitDlg expects an empty caption.
  EXPECT_EQ(dialog_->caption, GetParam().caption);
  for (const Named& named : GetParam().controls) {
    // For a heading the trace shows -1 with its text.
    SCOPED_TRACE("control " + std::to_string(named.id) + " \"" + named.text + "\"");
    const ControlTemplate* c = find(*dialog_, named);
    // Stops the whole test at the first missing control, because the checks below would
    // dereference it.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, named.kind);
    // For fields this requires the template to leave the text empty.
    EXPECT_EQ(c->text, named.text);
    EXPECT_EQ(c->style, named.style);
    // For example, the "Split" button has room 0, so room becomes 5 and it needs 4 * 5 + 8 = 28
    // units.
    const int room = named.room > 0 ? named.room : chars(named.text);
    // The width uses the template's kind, not the expected one, so a wrong kind is reported by the
    // kind check above and not hidden here.
    EXPECT_GE(c->rect.right - c->rect.left, widthFor(c->kind, room)) << "too narrow for " << room << " characters";
    // Buttons, ticks, headings and unlabelled fields end their checks here.
    if (named.label == nullptr) continue;

    const ControlTemplate* label = findLabel(*dialog_, named.label);
    ASSERT_NE(label, nullptr) << "no label " << named.label;
    // The label must fit its own text: "Category:" has 9 characters, so its width must be at least
    // 36 units.
    EXPECT_GE(label->rect.right - label->rect.left, widthFor(ControlKind::Static, chars(named.label)));
    // Beside it: on its left, on the same line.
    const RECT field = shown(*c);
    // The label ends at or before the field's left edge; touching is allowed.
    EXPECT_LE(label->rect.right, field.left);
    // Together with the next check, the label's vertical range must strictly intersect the
    // field's: a label at 10..20 beside a field at 12..24 passes, while one at 24..34 does not.
    EXPECT_LT(label->rect.top, field.bottom);
    EXPECT_GT(label->rect.bottom, field.top);
  }
}

TEST_P(Templates, NothingOverlapsAndAllLiesInside) {
  // Control rectangles are tested against the dialog's size from the origin, so the dialog's own
  // position plays no part.
  const int width = dialog_->rect.right - dialog_->rect.left;
  const int height = dialog_->rect.bottom - dialog_->rect.top;
  const RECT inside{0, 0, width, height};
  const std::vector<ControlTemplate>& controls = dialog_->controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlTemplate& a = controls[i];
    // The shown rectangle again, so a dropped list may pass the bottom edge of the dialog.
    EXPECT_TRUE(contains(inside, shown(a))) << describe(a) << " is not inside " << width << " x " << height;
    // Zero-width or zero-height rectangles fail, since they would pass the overlap test against
    // everything.
    EXPECT_LT(a.rect.left, a.rect.right) << describe(a);
    EXPECT_LT(a.rect.top, a.rect.bottom) << describe(a);
    // Starting at i + 1 checks each pair once.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const ControlTemplate& b = controls[j];
      // Unnamed statics all share -1, so only named numbers must be unique. A named control is
      // compared with every later one, so each pair of named controls is checked once.
      if (a.id != -1) {
        EXPECT_NE(a.id, b.id) << "two controls " << a.id;
      }
      if (!overlap(shown(a), shown(b))) continue;
      // Only what stands wholly inside a frame may overlap it.
      const bool framed = (isFrame(a) && contains(a.rect, shown(b))) || (isFrame(b) && contains(b.rect, shown(a)));
      EXPECT_TRUE(framed) << describe(a) << " overlaps " << describe(b);
    }
  }
}

// Test names come from the dialog names, such as
// Dialogs/Templates.HasTheControlsItsWindowAddresses/AboutBox; gtest requires them to be
// alphanumeric and unique, which every name in the table is.
INSTANTIATE_TEST_SUITE_P(Dialogs, Templates, ::testing::ValuesIn(windows()),
                         [](const ::testing::TestParamInfo<Window>& row) { return std::string(row.param.name); });

// Each command of a menu as "popup/.../text id", in menu order.
void commandsOf(ui::HMENU handle, const std::string& path, std::vector<std::string>* out) {
  // A fatal assertion here returns only from this call; the caller goes on with a shorter list,
  // which then fails the comparison.
  const ui::Menu* menu = ui::FindMenu(handle);
  ASSERT_NE(menu, nullptr);
  for (const ui::MenuItem& item : menu->items) {
    // Separators carry no command and do not appear in the expected lists.
    if ((item.flags & ui::MF_SEPARATOR) != 0) continue;
    if ((item.flags & ui::MF_POPUP) != 0) {
      // Recurses with the popup's text and a slash, keeping the & markers; for example,
      // "&Maintenance/&Initialize Data/New &Account Master 203".
      commandsOf(item.popup, path + item.text + "/", out);
    } else {
      // A leaf item: its path, its text, a space and its number.
      out->push_back(path + item.text + " " + std::to_string(item.id));
    }
  }
}

TEST(Menus, CarryEveryCommandWithItsNumber) {
  ui::ResetModel();
  RegisterResources();
  struct Row {
    const char* menu;
    std::vector<std::string> commands;
  };
  // Compared as whole vectors, so order matters as much as text and number.
  const Row rows[] = {
      {"MainMenu",
       {"&Maintenance/&Initialize Data/New &Account Master 203",
        "&Maintenance/&Initialize Data/New &Payee Master 210",
        "&Maintenance/&Initialize Data/New Cate&gory Master 215",
        "&Maintenance/&Initialize Data/New Category &Split Master 395",
        "&Maintenance/&Initialize Data/New &Check Master 205",
        "&Maintenance/&Update Control Data/Update &Accounts 217",
        "&Maintenance/&Update Control Data/Update Cate&gories 220",
        "&Maintenance/&Update Control Data/Update &Payees 225",
        "&Maintenance/Categories Optional 384",
        "&Maintenance/Automatically Add Payees 385",
        "&Maintenance/C&hange Working Account 227",
        "&Maintenance/Start New &Year 200",
        "&Maintenance/Re&build Payee Balances 229",
        "&Maintenance/Archive/Archive to Floppy 450",
        "&Maintenance/Archive/Restore from Floppy 451",
        "&Maintenance/E&xit 299",
        "&Transactions/&Deposits 230",
        "&Transactions/&Withdrawals 235",
        "&Inquiries/Repts/No Default 245",
        "&Inquiries/Repts/by &Payee 705",
        "&Inquiries/Repts/by &Number 700",
        "&Inquiries/Repts/by &Date 710",
        "&Inquiries/Repts/by C&R/DR 715",
        "&Inquiries/Repts/by &Category 720",
        "&Inquiries/Repts/by &Tax Item 712",
        "&Inquiries/Repts/Pa&yee Inquiry 730",
        "&Corrections/&Data Corrections 250",
        "&Corrections/&Void/Unvoid Check 255",
        "&Balancing/&Clear Checks 260",
        "&Balancing/&Bal Bank Stmt 265",
        "F1=Help 400"}},
      {"SubHelpMenu", {"Transaction &Help 410"}},
      {"InquiryMenu",
       {"&File/&Print to report 920", "&File/&Exit 3", "&Edit/&Copy 945", "&Select/by &Payee 705",
        "&Select/by &Number 700", "&Select/by &Date 710", "&Select/by C&R/DR 715", "&Select/by &Category 720",
        "&Select/by &Tax Item 712", "&Select/Pa&yee Inquiry 730", "Transaction &Help 410"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.menu);
    std::vector<std::string> commands;
    commandsOf(ui::LoadMenu(1, row.menu), "", &commands);
    // Any missing, extra, reordered, renamed or renumbered command fails the test.
    EXPECT_EQ(commands, row.commands);
  }
  ui::ResetModel();
}

// Written by recordCommand and cleared before each key, so a key that sends no command leaves it
// at 0.
int lastCommand = 0;

ui::LRESULT recordCommand(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // WM_COMMAND carries the command number in the low word of wParam; everything else goes to
  // default handling.
  if (message == ui::WM_COMMAND) lastCommand = static_cast<int>(ui::LOWORD(wParam));
  return ui::DefWindowProc(window, message, wParam, lParam);
}

TEST(Accelerators, GiveTheirCommands) {
  ui::ResetModel();
  RegisterResources();
  ui::WNDCLASS windowClass;
  windowClass.className = "Keys";
  windowClass.lpfnWndProc = recordCommand;
  ui::RegisterClass(windowClass);
  // The window that TranslateAccelerator sends WM_COMMAND to, and whose procedure records it.
  const ui::HWND window = ui::CreateWindow("Keys", "keys", ui::WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 1);
  ASSERT_NE(window, 0u);
  struct Row {
    const char* table;
    ui::WPARAM key;
    int command;
  };
  // Each key with the command its table must give. F1 gives 400, the same number as the main
  // menu's "F1=Help" item.
  const Row rows[] = {
      {"MainAcc", ui::VK_F1, 400},      {"InquiryAcc", ui::VK_PRIOR, 415}, {"InquiryAcc", ui::VK_NEXT, 420},
      {"InquiryAcc", ui::VK_HOME, 425}, {"InquiryAcc", ui::VK_END, 430},   {"InquiryAcc", ui::VK_UP, 435},
      {"InquiryAcc", ui::VK_DOWN, 440},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.table) + " key " + std::to_string(row.key));
    lastCommand = 0;
    // A key-down message for the window, with no further key data.
    const ui::MSG key{window, ui::WM_KEYDOWN, row.key, 0};
    // True means the key was found in the table. The command is expected to have been delivered
    // during this call, because no messages are pumped before the check.
    EXPECT_TRUE(ui::TranslateAccelerator(window, ui::LoadAccelerators(1, row.table), &key));
    EXPECT_EQ(lastCommand, row.command);
  }
  ui::ResetModel();
}

}  // namespace
