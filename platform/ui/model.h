// The model behind the window-system layer, as backends see it: every
// window with its controls, menus and drawn surface, the focus and the
// active window; and the entry points through which a backend turns what
// the user does into the messages the application handles. The model holds
// the truth: a backend shows it and never keeps state of its own that the
// application could read.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace ui {

struct FontSpec {
  std::string face;  // "" for the default font
  int height = 0;    // character height in pixels; 0 for the default
  int weight = 400;
  bool italic = false;
};

// One drawing call on a window's surface, in client coordinates.
struct DrawOp {
  enum class Kind : std::uint8_t { Fill, Frame, Line, Text };
  Kind kind = Kind::Fill;
  RECT rect;               // Fill, Frame: the rectangle; Line: from (left, top) to (right, bottom); Text: its box
  COLORREF color = 0;      // fill, frame or line colour; text colour
  COLORREF background = 0; // behind a text when opaque
  bool opaque = false;
  std::string text;        // as passed; tabs stay tabs
  std::vector<int> tabs;   // tab stops, from the tab origin
  int tabOrigin = 0;       // where tabs count from, relative to rect.left
  FontSpec font;
};

struct Control {
  HWND hwnd = 0;
  HWND dialog = 0;
  ControlKind kind = ControlKind::Static;
  int id = -1;
  RECT rect;  // pixels, in the dialog's client area
  unsigned style = 0;
  std::string text;  // edit text, caption, or a combo box's edit field
  bool enabled = true;
  bool visible = true;
  int checked = 0;
  int limit = 0;  // most characters a user may type; 0 for no limit
  // The text the program selected last (EditSetSel), and how many times it
  // selected, so that a backend applies each selection once.
  int selectionFirst = 0;
  int selectionLast = 0;  // -1: to the end
  unsigned selections = 0;
  std::vector<std::string> items;
  int selection = -1;
  COLORREF textColor = 0;         // as the dialog's WM_CTLCOLOR set it
  COLORREF backgroundColor = 0;
  bool colored = false;           // the dialog set colours for it
  bool droppedDown = false;       // a combo box whose list is to be shown open
};

struct MenuItem {
  std::string text;
  int id = 0;
  unsigned flags = MF_STRING;  // MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP, MF_RIGHTJUSTIFY
  HMENU popup = 0;
};

struct Menu {
  HMENU handle = 0;
  std::vector<MenuItem> items;
};

struct ScrollBar {
  int min = 0;
  int max = 0;
  int pos = 0;
};

struct Window {
  enum class Kind : std::uint8_t { Main, Dialog };
  HWND hwnd = 0;
  Kind kind = Kind::Main;
  HWND owner = 0;
  std::string caption;
  std::string templateName;  // dialogs
  std::string icon;          // main window: the class's icon
  RECT rect;                 // outer frame, screen coordinates
  SIZE client;               // client area size in pixels
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool maximized = false;
  bool modal = false;
  bool hasVScroll = false;
  HMENU menu = 0;
  HMENU systemMenu = 0;
  std::vector<HWND> controls;  // dialogs, in template order
  int defaultId = 0;           // the template's default push button; 0 for none
  ScrollBar vscroll;
  std::vector<DrawOp> surface;  // what is drawn on the client area and not drawn over since
};

// A printer the program asked for by CreateDC.
struct PrinterRequest {
  std::string driver;
  std::string device;
  std::string port;
  // The driver "PDF": the file to write, absolute; empty for a real printer.
  std::filesystem::path file;
};

// A print job under way: its pages go out one by one, but nothing of it is
// final before finish() succeeds; a job destroyed before that is dropped,
// leaving nothing behind. Errors are texts for the user.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual bool page(const std::vector<DrawOp>& drawing, std::string* error) = 0;
  virtual bool finish(std::string* error) = 0;
};

// A printer, in its device units: its sheet and its one font.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual SIZE pageSize() = 0;
  virtual TEXTMETRIC fontMetrics() = 0;
  virtual int textWidth(std::string_view text) = 0;
  virtual std::unique_ptr<PrintJob> start(const std::string& name, std::string* error) = 0;
};

// The backend: shows the model and waits for the user.
class Backend {
 public:
  virtual ~Backend() = default;

  // Returns when at least one message has been queued (or the program must
  // end, after a quit message has been posted).
  virtual void waitForInput() = 0;

  // Something of the window changed: created, shown, caption, controls,
  // menu, scroll bar, size, enabled. The backend brings its view up to
  // date. A control's change is reported as its dialog's.
  virtual void windowChanged(HWND window) = 0;
  virtual void windowDestroyed(HWND window) = 0;
  // The window's surface got new drawing in rect.
  virtual void surfaceChanged(HWND window, const RECT& rect) = 0;
  virtual void focusChanged(HWND window) = 0;

  virtual int messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned flags) = 0;
  virtual void cursorChanged(bool wait) = 0;
  virtual void beep() = 0;
  virtual void help(const std::string& file, unsigned command, const std::string& key) = 0;
  virtual void clipboard(const std::string& text) = 0;
  // nullptr, with the reason in error, when there is no such printer.
  virtual std::unique_ptr<Printer> printer(const PrinterRequest& request, std::string* error) = 0;

  virtual TEXTMETRIC fontMetrics(const FontSpec& font) = 0;
  virtual int textWidth(const FontSpec& font, std::string_view text) = 0;
  virtual SIZE screenSize() = 0;
  virtual int menuBarHeight() = 0;
  // Pixels per dialog unit come from the default font: its average
  // character width and height.
  virtual std::tm localTime() = 0;
};

// The backend in use; nothing is shown and waitForInput ends the program
// when none is set.
void SetBackend(Backend* backend);
Backend* CurrentBackend();

struct Icon {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

// Whether a control of this kind can hold the focus (labels, frames and
// icons cannot).
bool TakesFocus(ControlKind kind);

// Reading the model.
const Icon* FindIcon(std::string_view name);
const Window* FindWindow(HWND window);
const Control* FindControl(HWND control);
const Control* FindControl(HWND dialog, int id);
const Menu* FindMenu(HMENU menu);
std::vector<HWND> TopLevelWindows();  // in creation order
HWND MainWindow();                    // the first window made by CreateWindow
bool QueueEmpty();
// The default font's average character width (cx) and height (cy): a dialog
// unit is a quarter of the one across and an eighth of the other down.
SIZE DialogBaseUnits();
HCURSOR CurrentCursor();

// The last WinHelp request (command 0 before the first), for tests.
struct HelpRequest {
  std::string file;
  unsigned command = 0;
  std::string key;
};
HelpRequest LastHelpRequest();

// What the user does, turned into messages. Each changes at once only what
// the user changed (a typed text, a selection, a size) and queues the rest:
// no application code runs inside them, so a backend may call them from
// waitForInput. Input the user cannot give is dropped: to a window or
// control that is hidden or disabled, or to any window but the innermost
// modal dialog while one runs.
// A menu item of the window's menu bar (or its popups), unless it or a popup
// on the way is greyed.
void UserCommand(HWND window, int id);
void UserSysCommand(HWND window, WPARAM command); // an item of the system menu, or any SC_*
// WM_KEYDOWN to the focus window when it is in the active window (a
// disabled control's dialog instead), else to the active window.
void UserKey(WPARAM key);
void UserClose(HWND window);                      // the frame's close box
// The user brought the window to the front: by a click in it
// (WA_CLICKACTIVE), or otherwise (WA_ACTIVE: keyboard, window manager). A
// click makes an activation of the window still queued a click too.
void UserActivate(HWND window, WPARAM how = WA_CLICKACTIVE);
void UserFocus(HWND control);                     // the user moved the focus
// Replaces the text as typed: the limit applies, then EN_CHANGE or
// CBN_EDITCHANGE is posted.
void UserType(HWND control, std::string_view text);
void UserClick(HWND control);                     // BN_CLICKED; the tick is the procedure's
// Opening a combo box's list: CBN_DROPDOWN reaches the procedure first, so
// that it fills the list; then the control is marked droppedDown for the
// backend to show the list open. UserCloseUp marks it closed again.
void UserDropDown(HWND control);
void UserCloseUp(HWND control);
// Selects entry index: a combo box's edit field takes its text, then
// CBN_SELCHANGE or LBN_SELCHANGE is posted.
void UserChoose(HWND control, int index);
void UserResize(HWND window, int clientWidth, int clientHeight);  // WM_SIZE and a repaint
void UserScroll(HWND window, WPARAM code, int pos);               // WM_VSCROLL

// Drops every window, menu, queued message and resource: a fresh start.
void ResetModel();

}  // namespace ui
