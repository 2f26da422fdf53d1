// The window-system layer as the application sees it: windows and dialogs
// made from templates, controls by id, a message queue with our own loops,
// menus and accelerators, message boxes, cursors, drawing surfaces, help,
// clipboard and the clock. The layer owns one model of all windows; a
// backend (Qt for the desktop, headless for scenarios) shows that model and
// turns the user's input into queued messages. No backend type appears here.
//
// Handles are small numbers that stay unique for the program's run, so a
// handle kept after its window was destroyed is simply not found again.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using HWND = std::uint32_t;  // 0: none
using HMENU = std::uint32_t;
using HDC = std::uint32_t;
using HACCEL = std::uint32_t;
using HFONT = std::uint32_t;
using HBRUSH = std::uint32_t;
using HCURSOR = std::uint32_t;
using HINSTANCE = std::uint32_t;
using UINT = unsigned;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = bool (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  int x = 0;
  int y = 0;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
};

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr UINT LOWORD(WPARAM w) { return static_cast<UINT>(w & 0xFFFF); }
constexpr UINT HIWORD(WPARAM w) { return static_cast<UINT>((w >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(UINT low, UINT high) { return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
constexpr LPARAM MAKELPARAM(UINT low, UINT high) { return static_cast<LPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }

// ---------------------------------------------------------------------------
// Messages. WM_COMMAND: LOWORD(wParam) the command or control id,
// HIWORD(wParam) the notification code (0 for menus and buttons), lParam the
// control's handle (0 for menus and accelerators).

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;         // wParam SIZE_*, lParam MAKELONG(width, height) of the client area
inline constexpr UINT WM_ACTIVATE = 0x0006;     // wParam WA_*, HIWORD non-zero when minimised
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_KEYDOWN = 0x0100;      // wParam a VK_* code
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;   // lParam the value given to CreateDialogParam/DialogBoxParam
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;   // wParam a system menu item id or SC_*
inline constexpr UINT WM_VSCROLL = 0x0115;      // LOWORD(wParam) SB_*, HIWORD(wParam) and lParam the thumb position
inline constexpr UINT WM_CTLCOLOR = 0x0019;     // wParam the control's HDC, lParam the control's HWND; answer an HBRUSH
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;       // by the program, the keyboard or the window manager
inline constexpr WPARAM WA_CLICKACTIVE = 2;  // by a mouse click in the window
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_RESTORE = 0xF120;

inline constexpr WPARAM SB_LINEUP = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_ENDSCROLL = 8;
inline constexpr int SB_VERT = 1;

inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_PRIOR = 0x21;  // Page Up
inline constexpr WPARAM VK_NEXT = 0x22;   // Page Down
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_F1 = 0x70;

// Notification codes in HIWORD(wParam) of WM_COMMAND.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT EN_CHANGE = 0x0300;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// ---------------------------------------------------------------------------
// Resources: dialog templates, menus, accelerators and strings are data the
// program registers at start-up (resources/); windows are made from them by name.

enum class ControlKind : std::uint8_t {
  Static,        // text; style SS_*
  Edit,
  PushButton,    // style BS_DEFPUSHBUTTON for the default button
  CheckBox,      // ticked only by the procedure (CheckDlgButton)
  RadioButton,   // likewise
  ComboBox,      // style CBS_DROPDOWN (with edit field) or CBS_DROPDOWNLIST; CBS_SORT
  ListBox,       // style LBS_SORT, LBS_FIXEDPITCH
  GroupBox,      // a frame with a title
  ShadeFrame,    // a sunken panel behind other controls
  Icon,          // text: the icon's name
};

inline constexpr unsigned SS_LEFT = 0x0;
inline constexpr unsigned SS_CENTER = 0x1;
inline constexpr unsigned SS_RIGHT = 0x2;
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
inline constexpr unsigned CBS_DROPDOWN = 0x2;
inline constexpr unsigned CBS_DROPDOWNLIST = 0x3;
inline constexpr unsigned CBS_SORT = 0x100;
inline constexpr unsigned LBS_SORT = 0x2;
// Our own: the entries are lines padded into columns, to be shown in a
// font whose characters are all as wide, so that the columns line up.
inline constexpr unsigned LBS_FIXEDPITCH = 0x1000;
inline constexpr unsigned ES_RIGHT = 0x2;  // an edit's text stands against its right edge
inline constexpr unsigned ES_PASSWORD = 0x20;
inline constexpr unsigned WS_DISABLED = 0x08000000;

// Positions and sizes in dialog units: a quarter of the average character
// width across, an eighth of the character height down.
struct ControlTemplate {
  ControlKind kind = ControlKind::Static;
  int id = -1;  // -1 for labels nobody addresses
  std::string text;
  RECT rect;    // left, top, right, bottom
  unsigned style = 0;
};

struct DialogTemplate {
  std::string name;
  std::string caption;
  RECT rect;
  std::vector<ControlTemplate> controls;
};

inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_ENABLED = 0x0000;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_UNCHECKED = 0x0000;
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_SEPARATOR = 0x0800;
inline constexpr unsigned MF_RIGHTJUSTIFY = 0x4000;  // the item and those after it sit at the bar's right end
inline constexpr unsigned MF_BYCOMMAND = 0x0000;

struct MenuItemTemplate {
  std::string text;  // '&' marks the access key
  int id = 0;        // command id; 0 for popups and separators
  unsigned flags = MF_STRING;
  std::vector<MenuItemTemplate> items;  // of a popup
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItemTemplate> items;  // the bar
};

struct Accelerator {
  WPARAM key = 0;  // VK_*
  int command = 0;
};

void RegisterDialogTemplate(DialogTemplate dialog);
void RegisterMenuTemplate(MenuTemplate menu);
void RegisterAccelerators(const std::string& name, std::vector<Accelerator> keys);
void RegisterString(int id, std::string text);
// An icon: width x height pixels, 0xAARRGGBB, row by row from the top.
void RegisterIcon(const std::string& name, int width, int height, std::vector<std::uint32_t> pixels);
const DialogTemplate* FindDialogTemplate(std::string_view name);  // names compare without regard to case

// ---------------------------------------------------------------------------
// Windows.

struct WNDCLASS {
  std::string className;
  WNDPROC lpfnWndProc = nullptr;
  std::string icon;  // a registered icon's name
};

inline constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr unsigned WS_VSCROLL = 0x00200000;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYMENU = 15;
inline constexpr int COLOR_WINDOW = 5;

// Returns false when the class name is taken already.
bool RegisterClass(const WNDCLASS& windowClass);
// The main window: sends WM_CREATE before it returns; 0 on failure.
HWND CreateWindow(const std::string& className, const std::string& caption, unsigned style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance);
// A modeless dialog from a template: sends WM_INITDIALOG, then shows it; 0
// when the template is missing.
HWND CreateDialog(HINSTANCE instance, const std::string& templateName, HWND owner, DLGPROC procedure);
// A modal dialog: disables the owner, runs a loop of its own until
// EndDialog, and returns EndDialog's result (-1 when the template is missing).
int DialogBox(HINSTANCE instance, const std::string& templateName, HWND owner, DLGPROC procedure);
bool EndDialog(HWND dialog, int result);
bool DestroyWindow(HWND window);  // sends WM_DESTROY; a dialog's controls go with it
bool IsWindow(HWND window);
// A control's dialog, a dialog's owner; 0 for the main window and unknown handles.
HWND GetParent(HWND window);
bool ShowWindow(HWND window, int command);
bool IsIconic(HWND window);
bool UpdateWindow(HWND window);  // paints now when invalid
// The window procedure in use; replacing it returns the old one.
WNDPROC GetWindowProc(HWND window);
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool SetWindowText(HWND window, std::string_view text);
int GetWindowText(HWND window, char* buffer, int size);  // copies up to size-1 characters
std::string WindowText(HWND window);
bool EnableWindow(HWND window, bool enable);  // returns whether it was disabled before
bool IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);  // returns the window that had it
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);  // sends WM_ACTIVATE to both windows
bool GetClientRect(HWND window, RECT* rect);
bool GetWindowRect(HWND window, RECT* rect);  // in screen coordinates
bool MoveWindow(HWND window, int x, int y, int width, int height, bool repaint);
int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);

// ---------------------------------------------------------------------------
// Controls of a dialog, by id.

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);  // copies up to size-1 characters
bool CheckDlgButton(HWND dialog, int id, int check);
int IsDlgButtonChecked(HWND dialog, int id);
bool CheckRadioButton(HWND dialog, int first, int last, int check);
// Most characters the user may type into an edit or combo box's edit field.
bool LimitText(HWND dialog, int id, int characters);
// Selects characters first to last (last -1: to the end) of an edit or a
// combo box's edit field, so that what the user types next replaces them.
bool EditSetSel(HWND dialog, int id, int first, int last);
// The lists of combo and list boxes. Sorted lists keep their entries in
// order; indexes count from 0, -1 meaning none.
bool ListReset(HWND dialog, int id);
int ListAdd(HWND dialog, int id, std::string_view text);  // the new entry's index
int ListCount(HWND dialog, int id);
int ListGetSel(HWND dialog, int id);
bool ListSetSel(HWND dialog, int id, int index);  // -1 clears the selection
std::string ListText(HWND dialog, int id, int index);
int ListFind(HWND dialog, int id, std::string_view prefix);  // first entry beginning with prefix, -1 if none
bool ListDelete(HWND dialog, int id, int index);

// ---------------------------------------------------------------------------
// The message queue and the loops built on it.

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The next message, waiting for input when there is none; a paint message
// is made for an invalid window when the queue is empty. False on WM_QUIT.
bool GetMessage(MSG* msg);
// The next message if there is one (remove), without waiting; like
// GetMessage, a paint message for an invalid window when nothing is queued.
bool PeekMessage(MSG* msg, bool remove);
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Turns a key of the table into WM_COMMAND for window; true when it did.
bool TranslateAccelerator(HWND window, HACCEL table, const MSG* msg);
// The dialog's keyboard handling: Enter presses the push button that has the
// focus, else the template's default push button (nothing when the template
// has none); Escape sends IDCANCEL. True when the message belonged to the
// dialog and was handled.
bool IsDialogMessage(HWND dialog, const MSG* msg);

// ---------------------------------------------------------------------------
// Menus and accelerators.

HMENU LoadMenu(HINSTANCE instance, const std::string& name);
HMENU GetMenu(HWND window);
bool SetMenu(HWND window, HMENU menu);
bool DestroyMenu(HMENU menu);
bool DrawMenuBar(HWND window);
HMENU GetSystemMenu(HWND window, bool revert);
bool AppendMenu(HMENU menu, unsigned flags, int id, std::string_view text);
// Return the previous state (MF_CHECKED / MF_GRAYED) or -1 when the item is missing.
int CheckMenuItem(HMENU menu, int id, unsigned check);
int EnableMenuItem(HMENU menu, int id, unsigned enable);
HACCEL LoadAccelerators(HINSTANCE instance, const std::string& name);
bool FreeResource(HACCEL table);

// ---------------------------------------------------------------------------
// Message boxes, cursors, sound, strings, help, clipboard, clock.

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;

// Modal; returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags);

inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_WAIT = 32514;
HCURSOR LoadCursor(HINSTANCE instance, int cursor);
HCURSOR SetCursor(HCURSOR cursor);
void MessageBeep(unsigned type);

// Copies string resource id into buffer (up to size-1 characters); the length copied.
int LoadString(HINSTANCE instance, int id, char* buffer, int size);

inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_INDEX = 0x0003;
inline constexpr unsigned HELP_KEY = 0x0101;
bool WinHelp(HWND window, std::string_view helpFile, unsigned command, std::string_view key);

// The clipboard holds one text. The open-empty-set-close sequence is the
// program's way to hand it a block; SetClipboardText does the same at once.
inline constexpr UINT CF_TEXT = 1;
bool OpenClipboard(HWND owner);  // false while it is open already
bool EmptyClipboard();           // only while open
// Only CF_TEXT, only while open. The text is data up to its first zero byte
// (a block handed over whole ends with one), kept whole however long.
bool SetClipboardData(UINT format, std::string_view data);
bool CloseClipboard();
bool SetClipboardText(std::string_view text);

// The local date and time (a scenario's clock in scenarios).
std::tm LocalTime();

// ---------------------------------------------------------------------------
// Drawing. A window's client area is drawn through a drawing surface; the
// main window keeps what was drawn (its backing store) until it is drawn over
// or erased, so a text drawn outside WM_PAINT stays on screen.

struct PAINTSTRUCT {
  HDC hdc = 0;
  bool fErase = false;
  RECT rcPaint;
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
};

inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int SYSTEM_FONT = 13;

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Validates the window and erases the area to paint when asked to; what is
// invalidated while painting is painted next time.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
bool EndPaint(HWND window, const PAINTSTRUCT* paint);
bool InvalidateRect(HWND window, const RECT* rect, bool erase);  // nullptr: the whole client area
bool ValidateRect(HWND window, const RECT* rect);
// Move what is drawn in scroll by dx, dy, keeping only what lands inside
// clip. ScrollWindow also invalidates the part uncovered; ScrollDC does not.
bool ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);
bool ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH GetStockBrush(int which);
HFONT GetStockFont(int which);
// height < 0: character height in pixels; weight 400 normal, 700 bold.
HFONT CreateFont(int height, int width, int weight, bool italic, std::string_view face);
bool DeleteObject(std::uint32_t object);
HBRUSH SelectBrush(HDC dc, HBRUSH brush);  // return the previous one
HFONT SelectFont(HDC dc, HFONT font);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
SIZE GetTextExtent(HDC dc, std::string_view text);
SIZE GetTabbedTextExtent(HDC dc, std::string_view text, const std::vector<int>& tabStops);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
bool MoveTo(HDC dc, int x, int y);
bool LineTo(HDC dc, int x, int y);
bool TextOut(HDC dc, int x, int y, std::string_view text);
// Tabs jump to the first stop past the pen, stops counted from the tab
// origin (x when none is given); past the last stop, or with none, to the
// next multiple of eight average characters from the origin. Stops that are
// not positive are ignored. Returns the extent drawn.
SIZE TabbedTextOut(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabStops);
SIZE TabbedTextOut(HDC dc, int x, int y, std::string_view text, const std::vector<int>& tabStops, int tabOrigin);
int DrawText(HDC dc, std::string_view text, RECT* rect, unsigned format);

// ---------------------------------------------------------------------------
// Printing. CreateDC makes a printer's drawing surface; what is drawn on it
// between StartDoc and EndDoc makes one print job, each EndPage ending a
// page (a page with drawing left on it at EndDoc is printed too). Nothing
// of a job is printed or written before EndDoc succeeds, and a job that
// DeleteDC or AbortDoc ends early is dropped whole. Drawing outside a job
// goes nowhere.
//
// Coordinates are the printer's device units (300 to the inch) from the top
// left of the printable area; GetPhysPageSize is the whole sheet. The
// printer has one font, of fixed pitch, whatever is selected:
// GetTextMetrics, GetTextExtent and the tab arithmetic use it. Text, lines,
// fills and frames draw as on a window.
//
// The driver "PDF" (any case) writes a PDF file named by port, relative to
// the current (working) folder; any other driver prints on the printer
// named device. Failures answer 0 (CreateDC) or a negative SP_* code, and
// PrintErrorText says why, for the user.

using ABORTPROC = int (*)(HDC, int);  // answers 0 to cancel the job

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_OUTOFDISK = -4;

// The escapes the old printing interface knew, for callers written to it.
inline constexpr int NEWFRAME = 1;         // EndPage
inline constexpr int ABORTDOC = 2;         // AbortDoc
inline constexpr int SETABORTPROC = 9;     // SetAbortProc: the Escape overload taking an ABORTPROC
inline constexpr int STARTDOC = 10;        // StartDoc: inData the document's name
inline constexpr int ENDDOC = 11;          // EndDoc
inline constexpr int GETPHYSPAGESIZE = 12; // GetPhysPageSize into *outData

// 0 when there is no such printer or the file cannot be written.
HDC CreateDC(std::string_view driver, std::string_view device, std::string_view port);
bool DeleteDC(HDC dc);
// These answer a positive number on success.
int StartDoc(HDC dc, std::string_view name);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// Called with 0 (or the failure's SP_* code) as each page goes out; a
// procedure that answers 0 cancels the job.
int SetAbortProc(HDC dc, ABORTPROC procedure);
POINT GetPhysPageSize(HDC dc);  // 0, 0 for a DC that is not a printer's
// Unknown escapes answer 0.
int Escape(HDC dc, int escape, std::string_view inData = {}, POINT* outData = nullptr);
int Escape(HDC dc, int escape, ABORTPROC procedure);
// Why the last CreateDC, StartDoc, EndPage or EndDoc failed; "" after a success.
std::string PrintErrorText();

// The main window's vertical scroll bar.
int SetScrollRange(HWND window, int bar, int min, int max, bool redraw);
int SetScrollPos(HWND window, int bar, int pos, bool redraw);
int GetScrollPos(HWND window, int bar);

}  // namespace ui
