// A hand test of the Qt backend: a main window with a menu, a tabbed listing,
// a balance strip and a scroll bar, and a dialog with every kind of control,
// driven through ui.h as the program drives it.
//
//   qt_demo              runs until the main window is closed
//   qt_demo --shot DIR   lays everything out, writes one PNG per window into
//                        DIR and ends (use QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QDir>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <string>

#include "platform/ui/model.h"
#include "platform/ui/qt/qtbackend.h"
#include "platform/ui/ui.h"

namespace {

using namespace ui;

constexpr int kList = 20;       // listing lines on file
constexpr int kShown = 12;      // listing lines on screen
// The control ids below are the ones the dialog procedures test. kMessage is the red message line
// at the foot of the form.
constexpr int kCombo = 825;
constexpr int kPick = 826;
constexpr int kList1 = 830;
constexpr int kCheck = 110;
constexpr int kRadioA = 120;
constexpr int kRadioB = 121;
constexpr int kMessage = 999;

// Empty means an interactive run; set, it holds the folder for the screenshots.
QString shotFolder;
HWND mainWindow = 0;
// 0 whenever no form is open. This lets File > Open Form create one again, and the message loop
// stops routing to it.
HWND dialog = 0;
HFONT listFont = 0;
int top = 0;  // first listing line shown
bool optionOn = true;

ControlTemplate control(ControlKind kind, int id, std::string text, int l, int t, int r, int b, unsigned style = 0) {
  return ControlTemplate{kind, id, std::move(text), RECT{l, t, r, b}, style};
}

// Plain string items by default; the templates pass MF_SEPARATOR, MF_CHECKED, MF_GRAYED or
// MF_RIGHTJUSTIFY where they need them.
MenuItemTemplate item(std::string text, int id, unsigned flags = MF_STRING) {
  return MenuItemTemplate{std::move(text), id, flags, {}};
}

MenuItemTemplate popup(std::string text, std::vector<MenuItemTemplate> items) {
  return MenuItemTemplate{std::move(text), 0, MF_POPUP, std::move(items)};
}

void registerResources() {
  std::vector<std::uint32_t> pixels(32 * 32, 0);
  // Only pixels 4 to 27 in each direction are set, in diagonal bands three pixels wide. The border
  // stays at the vector's initial value.
  for (int y = 4; y < 28; ++y) {
    for (int x = 4; x < 28; ++x) pixels[static_cast<std::size_t>(y * 32 + x)] = (x + y) % 6 < 3 ? 0xFF2E7D32u : 0xFFE8F5E9u;
  }
  RegisterIcon("DemoIcon", 32, 32, std::move(pixels));

  RegisterMenuTemplate({"DemoMenu",
                        {popup("&File", {item("&Open Form", 10), item("&Modal Box...", 11), item("&Long Job", 12),
                                         item("", 0, MF_SEPARATOR), item("E&xit", 19)}),
                         popup("&Options", {item("&Checked Option", 20, MF_CHECKED), item("&Greyed Item", 21, MF_GRAYED),
                                            popup("&More", {item("Sub &One", 22), item("Sub &Two", 23)})}),
                         item("F1=Help", 400, MF_RIGHTJUSTIFY)}});
  RegisterMenuTemplate({"FormMenu", {item("Transaction &Help", 410, MF_RIGHTJUSTIFY)}});

  RegisterDialogTemplate(
      {"DemoForm",
       "Every Control",
       {40, 20, 250, 206},
       {control(ControlKind::Icon, -1, "DemoIcon", 8, 6, 28, 26),
        control(ControlKind::Static, -1, "Left label", 34, 6, 100, 16),
        control(ControlKind::Static, -1, "Centred", 100, 6, 160, 16, SS_CENTER),
        control(ControlKind::Static, -1, "Right", 160, 6, 202, 16, SS_RIGHT),
        control(ControlKind::Static, -1, "&Name:", 8, 32, 50, 42),
        control(ControlKind::Edit, 890, "", 54, 30, 202, 42),
        control(ControlKind::Static, -1, "Category:", 8, 50, 50, 60),
        control(ControlKind::ComboBox, kCombo, "", 54, 48, 120, 110, CBS_DROPDOWN | CBS_SORT),
        control(ControlKind::ComboBox, kPick, "", 126, 48, 202, 110, CBS_DROPDOWNLIST),
        control(ControlKind::GroupBox, -1, "Kind", 8, 66, 100, 110),
        control(ControlKind::RadioButton, kRadioA, "&Check", 14, 78, 90, 88),
        control(ControlKind::RadioButton, kRadioB, "&Deposit", 14, 92, 90, 102),
        control(ControlKind::CheckBox, kCheck, "Dele&te?", 110, 70, 200, 80),
        control(ControlKind::ListBox, kList1, "", 110, 84, 202, 126, LBS_SORT),
        control(ControlKind::Static, -1, "Disabled:", 8, 116, 50, 126),
        control(ControlKind::Edit, 891, "read only", 54, 114, 100, 126, WS_DISABLED),
        control(ControlKind::ShadeFrame, -1, "", 8, 132, 202, 146),
        control(ControlKind::Static, -1, "Text in a shaded frame", 12, 135, 198, 143, SS_CENTER),
        control(ControlKind::PushButton, 1, "Retrieve", 40, 152, 95, 166, BS_DEFPUSHBUTTON),
        control(ControlKind::PushButton, 3, "E&xit", 115, 152, 170, 166),
        control(ControlKind::Static, kMessage, "", 6, 170, 204, 180, SS_CENTER)}});
}

void registerModal() {
  RegisterDialogTemplate({"DemoModal",
                          "Change Working Account",
                          {0, 0, 160, 80},
                          {control(ControlKind::Static, -1, "&Account:", 10, 12, 60, 22),
                           control(ControlKind::Edit, 840, "0", 64, 10, 150, 22),
                           control(ControlKind::PushButton, 1, "OK", 20, 50, 70, 64, BS_DEFPUSHBUTTON),
                           control(ControlKind::PushButton, 2, "Cancel", 90, 50, 140, 64)}});
}

// Only WM_INITDIALOG and WM_COMMAND report true. Buttons 1 and 2 end the dialog with their own id,
// which DialogBox returns and the caller tests against 1.
bool MODALPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  const int id = static_cast<int>(LOWORD(wParam));
  if (id == 1 || id == 2) EndDialog(hwnd, id);
  return true;
}

// Draws progress lines straight onto the client area while it works, as a
// long operation does, with the wait cursor up.
void longJob(HWND hwnd) {
  // The wait cursor is set by hand around the loop and put back to the arrow when it ends.
  SetCursor(LoadCursor(0, IDC_WAIT));
  // The drawing goes straight to the window's surface outside WM_PAINT, at y = 120, 140 ... 200.
  const HDC dc = GetDC(hwnd);
  for (int step = 1; step <= 5; ++step) {
    const std::string line = "Working on step " + std::to_string(step) + " of 5";
    TextOut(dc, 600, 100 + 20 * step, line);
    // Each step blocks the thread for 400 ms, about 2 s in all, with no events handled meanwhile.
    QThread::msleep(400);
  }
  ReleaseDC(hwnd, dc);
  SetCursor(LoadCursor(0, IDC_ARROW));
}

std::string listingLine(int n) {
  char line[160];
  // Fields are padded to fixed widths and split by tabs, for TabbedTextOut. For example, n = 3
  // gives number 103, payee "Grocery & Sons", amount 12.5 × 4 = 50.00 and code "D*".
  std::snprintf(line, sizeof line, "%-5d\t%-8s\t%-25s\t%7.2f\t%-4s\t%-30s", 100 + n, "12/01/92",
                n % 3 == 0 ? "Grocery & Sons" : "Electric Company", 12.5 * (n + 1), n % 2 == 0 ? "W" : "D*",
                "memo text");
  return line;
}

void drawListing(HDC dc) {
  // Tab stops, in pixels from the text's origin, for the six columns of the header and of each
  // line.
  static const std::vector<int> tabs{50, 125, 340, 420, 470};
  const HFONT old = SelectFont(dc, listFont);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  TabbedTextOut(dc, 1, 1, "Num\tDate\tPayee\tAmount\tCCCT\tMemo", tabs);
  for (int i = 0; i < kShown && top + i < kList; ++i) {
    // Every fourth line on file is drawn in red.
    SetTextColor(dc, (top + i) % 4 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0));
    TabbedTextOut(dc, 1, (i + 2) * tm.tmHeight, listingLine(top + i), tabs);
  }
  SelectFont(dc, old);
}

void drawBalance(HDC dc) {
  RECT client;
  GetClientRect(mainWindow, &client);
  // The strip is the bottom 25 pixels of the client area, whatever its height.
  RECT strip{client.left, client.bottom - 25, client.right, client.bottom};
  SetBkColor(dc, RGB(192, 192, 192));
  FillRect(dc, &strip, GetStockBrush(LTGRAY_BRUSH));
  DrawText(dc, "  Balance:   1234.50   Next check:  101    Next OLB: 4000   Next: 6000", &strip,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  FrameRect(dc, &strip, GetStockBrush(BLACK_BRUSH));
  // A second frame, inset by one pixel, gives a two-pixel border.
  strip = RECT{strip.left + 1, strip.top + 1, strip.right - 1, strip.bottom - 1};
  FrameRect(dc, &strip, GetStockBrush(BLACK_BRUSH));
}

void scrollTo(int line) {
  // Clamps to 0 … kList − 1. For example, top = 15 paged down by 12 asks for 27 and gets 19.
  top = std::max(0, std::min(line, kList - 1));
  SetScrollPos(mainWindow, SB_VERT, top, true);
  // The whole client area is invalidated, because every shown line moves.
  InvalidateRect(mainWindow, nullptr, true);
}

bool FORMPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Taller by a menu bar, for the menu the form carries.
      RECT frame;
      GetWindowRect(hwnd, &frame);
      // The height grows by a menu bar's worth before the menu is set, so the menu does not take
      // room from the controls.
      MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top + GetSystemMetrics(SM_CYMENU), false);
      SetMenu(hwnd, LoadMenu(0, "FormMenu"));
      // The name field takes at most 15 characters.
      LimitText(hwnd, 890, 15);
      for (const char* entry : {"Cash", "Check", "Transfer"}) ListAdd(hwnd, kPick, entry);
      ListSetSel(hwnd, kPick, 1);
      for (const char* entry : {"Zebra", "Apple", "Mango", "Kiwi"}) ListAdd(hwnd, kList1, entry);
      CheckRadioButton(hwnd, kRadioA, kRadioB, kRadioA);
      SetDlgItemText(hwnd, kMessage, "AT&T was added");
      return true;
    }
    case WM_CTLCOLOR:
      // The message line is red on the window colour.
      if (GetDlgCtrlID(static_cast<HWND>(lParam)) != kMessage) return false;
      SetTextColor(static_cast<HDC>(wParam), RGB(255, 0, 0));
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return true;
    case WM_COMMAND: {
      const int id = static_cast<int>(LOWORD(wParam));
      const UINT code = HIWORD(wParam);
      if (id == kCombo && code == CBN_DROPDOWN) {
        // The list is refilled each time it drops down; the reset first keeps the entries from
        // doubling.
        ListReset(hwnd, kCombo);
        for (const char* entry : {"W - Withdrawals", "A - DB Adjustment", "D - Deposit", "S - Service Chgs"}) {
          ListAdd(hwnd, kCombo, entry);
        }
      } else if (id == kCheck && code == BN_CLICKED) {
        // The procedure flips the box itself, then renames button 1 to match the new state.
        CheckDlgButton(hwnd, kCheck, IsDlgButtonChecked(hwnd, kCheck) != 0 ? 0 : 1);
        SetDlgItemText(hwnd, 1, IsDlgButtonChecked(hwnd, kCheck) != 0 ? "Delete" : "Update");
      } else if ((id == kRadioA || id == kRadioB) && code == BN_CLICKED) {
        CheckRadioButton(hwnd, kRadioA, kRadioB, id);
      } else if (id == 1) {
        SetDlgItemText(hwnd, kMessage, "Name is " + WindowText(GetDlgItem(hwnd, 890)));
      } else if (id == 3 || id == IDCANCEL) {
        // The form is modeless, so it is destroyed rather than ended. Clearing dialog lets Open
        // Form make a new one.
        DestroyWindow(hwnd);
        dialog = 0;
      } else if (id == 410) {
        WinHelp(mainWindow, "talvern.hlp", HELP_KEY, "CATEGORIES");
      }
      return true;
    }
    default:
      return false;
  }
}

LRESULT MAINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The extra separator and item 100 reach the menu bar as the Help popup. The window
      // manager's own commands are left out there.
      const HMENU system = GetSystemMenu(hwnd, false);
      AppendMenu(system, MF_SEPARATOR, 0, "");
      AppendMenu(system, MF_STRING, 100, "A&bout Demo...");
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      drawListing(dc);
      drawBalance(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_VSCROLL:
      switch (LOWORD(wParam)) {
        case SB_LINEUP: scrollTo(top - 1); break;
        case SB_LINEDOWN: scrollTo(top + 1); break;
        case SB_PAGEUP: scrollTo(top - kShown); break;
        case SB_PAGEDOWN: scrollTo(top + kShown); break;
        case SB_TOP: scrollTo(0); break;
        case SB_BOTTOM: scrollTo(kList - 1); break;
        // Only the final thumb position moves the listing; other actions fall to default and are
        // ignored, so the thumb goes back until SetScrollPos moves it.
        case SB_THUMBPOSITION: scrollTo(static_cast<int>(HIWORD(wParam))); break;
        default: break;
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_NEXT) scrollTo(top + kShown);
      if (wParam == VK_PRIOR) scrollTo(top - kShown);
      if (wParam == VK_F1) WinHelp(hwnd, "talvern.hlp", HELP_INDEX, "");
      return 0;
    case WM_SYSCOMMAND:
      if (wParam == 100) {
        MessageBox(hwnd, "Qt backend demo\nSecond line", "About", MB_OK | MB_ICONINFORMATION);
        return 0;
      }
      // Every system command other than 100 goes to the default procedure.
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 10:
          if (dialog == 0) dialog = CreateDialog(0, "DemoForm", hwnd, FORMPROC);
          return 0;
        case 11: {
          const int answer = DialogBox(0, "DemoModal", hwnd, MODALPROC);
          MessageBox(hwnd, answer == 1 ? "OK pressed" : "Cancelled", "Modal", MB_OK);
          return 0;
        }
        case 12:
          longJob(hwnd);
          return 0;
        case 19:
          PostMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case 20:
          // Toggles only the tick. The next menu sync sees changed flags alone and updates the
          // action in place. The starting tick and optionOn are both on.
          optionOn = !optionOn;
          CheckMenuItem(GetMenu(hwnd), 20, optionOn ? MF_CHECKED : MF_UNCHECKED);
          return 0;
        case 400:
          WinHelp(hwnd, "talvern.hlp", HELP_INDEX, "");
          return 0;
        default:
          return 0;
      }
    case WM_CLOSE:
      // Quits only on OK. GetMessage then returns false and program returns the 0 posted here.
      if (MessageBox(hwnd, "End the demo?", "Note", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void saveShots() {
  QDir().mkpath(shotFolder);
  int n = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    const QString name = window->windowTitle().isEmpty() ? QStringLiteral("window") : window->windowTitle();
    // Files are numbered in the order windows are listed, and every space in the name becomes an
    // underscore. For example, the main window may be saved as "1-Qt_Demo_-_Checking_Account.png".
    window->grab().save(QDir(shotFolder).filePath(QStringLiteral("%1-%2.png").arg(++n).arg(name).replace(' ', '_')));
  }
}

int program() {
  registerResources();
  registerModal();
  RegisterClass(WNDCLASS{"Demo", MAINPROC, "DemoIcon"});
  listFont = CreateFont(-12, 0, 400, false, "System");
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  mainWindow = CreateWindow("Demo", "Qt Demo - Checking Account", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 30, 30,
                            std::min(900, width - 60), std::min(620, height - 60), 0, LoadMenu(0, "DemoMenu"), 0);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  UpdateWindow(mainWindow);
  // The scroll range is one position per listing line, 0 … kList − 1, matching scrollTo's clamp.
  SetScrollRange(mainWindow, SB_VERT, 0, kList - 1, false);
  SetScrollPos(mainWindow, SB_VERT, 0, true);
  dialog = CreateDialog(0, "DemoForm", mainWindow, FORMPROC);

  MSG msg;
  if (!shotFolder.isEmpty()) {
    // Settle: Qt lays out and reports sizes, the model answers with paints.
    for (int round = 0; round < 20; ++round) {
      QCoreApplication::processEvents();
      while (PeekMessage(&msg, true)) DispatchMessage(&msg);
      UpdateWindow(mainWindow);
    }
    saveShots();
    return 0;
  }
  while (GetMessage(&msg)) {
    // The modeless form's messages go to IsDialogMessage first, and those it takes are not
    // dispatched again.
    if (dialog != 0 && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  // i + 1 < argc ensures a folder follows --shot. If --shot appears more than once, the last
  // folder wins.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--shot") shotFolder = QString::fromLocal8Bit(argv[i + 1]);
  }
  return RunWithQt(argc, argv, program);
}
