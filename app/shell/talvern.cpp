// The main module: start-up (WINMAIN, MainInit), the main window's
// procedure with its command dispatch, the about box, and shutdown. Start-up
// opens the five permanent tables, making them when the account table or the
// default account is missing, and runs the one message loop that serves the
// main window and every transaction window. The shared state, the balance
// line and the transaction windows' conventions are in app/base.
#include "app/shell/talvern.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/balancing/balance.h"
#include "app/balancing/clear.h"
#include "app/corrections/correct.h"
#include "app/corrections/void.h"
#include "app/inquiry/inquiry.h"
#include "app/masters/aupdate.h"
#include "app/masters/category.h"
#include "app/masters/pupdate.h"
#include "app/shell/reglock.h"
#include "app/transactions/deposits.h"
#include "app/transactions/wdrawals.h"
#include "app/yearend/archive.h"
#include "app/yearend/restore.h"
#include "app/yearend/newyear.h"
#include "app/yearend/rebuild.h"
#include "platform/ui/profile.h"
#include "app/base/base.h"
#include "app/resources/ids.h"
#include "app/store/pdox.h"
#include "app/store/globals.h"

using namespace ui;

namespace {

constexpr const char* kShutDownFirst = "You must shut down all transactions first";
constexpr const char* kEngineNotStarted = "Could not start paradox engine\nMake sure 'DOS Share' is loaded";
// The engine keeps the register in this file of the working folder.
constexpr const char* kRegisterFile = "vantory.db";

// The main loop's message and the main window's accelerators.
MSG msg;
HACCEL hAcc;

LRESULT MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// One kind of transaction window: its menu command, flag, handle, template
// and procedure. Kinds whose windows are not built yet have no procedure.
struct TransactionKind {
  int command;
  std::int16_t* open;
  HWND* handle;
  const char* dialogTemplate;
  DLGPROC procedure;
};

const TransactionKind kTransactionKinds[] = {
    {IDM_UPDATE_ACCOUNTS, &AccountOpen, &hAccountWnd, "AccountDlg", ACCOUNTWNDPROC},
    {IDM_UPDATE_CATEGORIES, &CategoryOpen, &hCategoryWnd, "CategoryUpdDlg", CATEGORYWNDPROC},
    {IDM_UPDATE_PAYEES, &PayeeOpen, &hPayeeWnd, "PayeeDlg", PAYEEWNDPROC},
    {IDM_DEPOSITS, &DepositOpen, &hDepositWnd, "Deposit", DEPOSITWNDPROC},
    {IDM_WITHDRAWALS, &WdrawalOpen, &hWdrawalWnd, "WithdrawalDlg", WITHDRAWALWNDPROC},
    {IDM_DATA_CORRECTIONS, &CorrectOpen, &hCorrectWnd, "CorrectDlg", CORRECTWNDPROC},
    {IDM_VOID, &VoidOpen, &hVoidWnd, "VoidDlg", VOIDWNDPROC},
    {IDM_CLEAR_CHECKS, &ClearOpen, &hClearWnd, "ClearDlg", CLEARWNDPROC},
    {IDM_BALANCE_STATEMENT, &BalanceOpen, &hBalanceWnd, "BalanceDlg", BALANCEWNDPROC},
};

// The order in which the message loop offers messages to the windows.
HWND* const kDialogOrder[] = {&hCategoryWnd, &hAccountWnd, &hPayeeWnd, &hDepositWnd, &hWdrawalWnd,
                              &hClearWnd,    &hBalanceWnd, &hCorrectWnd, &hVoidWnd};

void showError(const char* text) { MessageBox(hWnd, text, "Error", kErrorBox); }

// The balance line clears the client area before it draws; what stands on
// the client area while its window is open is drawn again over it.
void drawClientArea() {
  DisplayBalance();
  RedrawBalanceSummary();
}

bool MainInit(HINSTANCE instance) {
  (void)instance;
  WNDCLASS windowClass;
  windowClass.className = "Vantory";
  windowClass.lpfnWndProc = MAINWNDPROC;
  windowClass.icon = "VtyIcon";
  return RegisterClass(windowClass);
}

// Values the engine cannot start with: write usable ones and end.
bool engineValuesUsable() {
  std::int16_t swap = 0, tables = 0, buffers = 0, locks = 0, files = 0, share = 0;
  const PXCODE rc = PXGetDefaults(&swap, &tables, &buffers, &locks, &files, &share);
  if (rc == PXSUCCESS && tables >= 10) return true;
  static constexpr const char* kValues[][2] = {{"ShareLocal", "YES"}, {"MaxTables", "10"}, {"RecBufs", "15"},
                                               {"MaxLocks", "32"},    {"MaxFiles", "10"},  {"SwapSize", "32"}};
  for (const auto& [key, value] : kValues) WriteProfileString("Paradox Engine", key, value);
  PXSetDefaults(0, 10, 0, 0, 0, 0);
  return false;
}

void createAllTables(bool afterMissingDefault) {
  if (afterMissingDefault) {
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeSplits();
    InitializePayee();
    InitializeCategory();
  } else {
    InitializeAccount();
    InitializeMaster("Checks");
    InitializeCategory();
    InitializePayee();
    InitializeSplits();
  }
}

// The engine did not start, or it cannot use the register it found: the
// notice, then the engine's reason and the file, which stays as it is.
void engineNotStarted(PXCODE status) {
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::current_path(ec) / kRegisterFile;
  const std::string text = std::string(kEngineNotStarted) + "\n\n" + PXErrMsg(status) + "\n" + file.string();
  MessageBox(hWnd, text, "Error", MB_OK);
}

// Another Vantory has this working folder: this one says so and ends.
void alreadyRunning() {
  std::error_code ec;
  const std::string text =
      "Vantory is already running on this register (" + std::filesystem::current_path(ec).string() + ").";
  MessageBox(0, text, "Error", kErrorBox);
}

void openTable(const char* name, TABLEHANDLE* table, RECORDHANDLE* record) {
  pxError = PXTblOpen(name, table, 0, 1);
  pxError = PXRecBufOpen(*table, record);
}

// Steps 8 to 13 of start-up: the tables and the default account. False when
// the program must end (the engine has been shut down then).
bool openTables() {
  currentAccount = '0';
  bool created = false;
  pxError = PXTblOpen("Account", &hAccount, 0, 1);
  if (pxError != PXSUCCESS && pxError != PXERR_TABLENOTFOUND) {
    // A damaged or foreign register: nothing below could use it.
    engineNotStarted(pxError);
    return false;
  }
  if (pxError == PXERR_TABLENOTFOUND) {
    // Tables other than Account may hold data: keep a copy first.
    std::int16_t exists = 0;
    bool anyTable = false;
    for (const char* name : {"Checks", "Splits", "Category", "Payees"}) {
      if (PXTblExist(name, &exists) == PXSUCCESS && exists) anyTable = true;
    }
    if (anyTable && !BackupDatabase()) return false;
    createAllTables(false);
    created = true;
  } else {
    PXRecBufOpen(hAccount, &rAccount);
  }
  PXFldHandle(hAccount, "account_default", &fHandle);
  PXPutAlpha(rAccount, fHandle, "0");
  pxError = PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
  if (pxError == PXERR_RECNOTFOUND) {
    if (!BackupDatabase()) return false;
    createAllTables(true);
    created = true;
  } else if (pxError != PXSUCCESS) {
    ParadoxError(pxError);
    return false;
  }
  if (!created) {
    openTable("Category", &hCategory, &rCategory);
    openTable("Splits", &hSplit, &rSplit);
    openTable("Payees", &hPayee, &rPayee);
    openTable("Checks", &hCheck, &rCheck);
  }
  PXRecGet(hAccount, rAccount);
  GetAccountData(rAccount);
  return true;
}

void loadWorkingAccount() {
  LoadWorkingAccount();
  CheckMenuItem(hMenu, IDM_AUTO_ADD_PAYEES, MF_BYCOMMAND | MF_UNCHECKED);
  autoPayeeAdd = 0;
}

void closeTransactionFlags() {
  for (const TransactionKind& kind : kTransactionKinds) {
    *kind.open = 0;
    *kind.handle = 0;
  }
}

void runMessageLoop() {
  while (GetMessage(&msg)) {
    if (TranslateAccelerator(hWnd, hAcc, &msg)) continue;
    bool handled = false;
    for (HWND* dialog : kDialogOrder) {
      if (*dialog != 0 && IsDialogMessage(*dialog, &msg)) {
        handled = true;
        break;
      }
    }
    if (handled) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void shutDown() {
  PXRecBufClose(rAccount);
  PXTblClose(hAccount);
  PXRecBufClose(rCategory);
  PXTblClose(hCategory);
  PXRecBufClose(rSplit);
  PXTblClose(hSplit);
  PXRecBufClose(rPayee);
  PXTblClose(hPayee);
  PXRecBufClose(rCheck);
  PXTblClose(hCheck);
  PXExit();
  DeleteObject(displayFont);
  WinHelp(hWnd, kHelpFile, HELP_QUIT, "");
  DestroyWindow(hWnd);
}

// ---------------------------------------------------------------------------
// Main window commands.

struct InitializeCommand {
  int command;
  const char* table;
  const char* warning;
  void (*create)();
};

void createChecks() { InitializeMaster("Checks"); }

const InitializeCommand kInitializeCommands[] = {
    {IDM_NEW_ACCOUNT_MASTER, "Account", "Account table already exists\nAre you sure you want to destroy it?",
     InitializeAccount},
    {IDM_NEW_CHECK_MASTER, "Checks", "Check table already exists\nAre you sure you want to destroy it?",
     createChecks},
    {IDM_NEW_PAYEE_MASTER, "Payees", "Payee table already exists\nAre you sure you want to destroy it?",
     InitializePayee},
    {IDM_NEW_CATEGORY_MASTER, "Category", "Category table already exists\nAre you sure you want to destroy it?",
     InitializeCategory},
    {IDM_NEW_SPLIT_MASTER, "Splits", "Split table already exists\nAre you sure you want to destroy it?",
     InitializeSplits},
};

void initializeData(const InitializeCommand& command) {
  std::int16_t exists = 0;
  PXTblExist(command.table, &exists);
  if (exists) {
    if (MessageBox(hWnd, command.warning, "Warning!!!", kWarningBox) != IDOK) return;
    if (!BackupDatabase()) return;
  }
  command.create();
  if (command.command == IDM_NEW_ACCOUNT_MASTER) SetAccountCaption();
}

void openTransaction(const TransactionKind& kind) {
  if (kind.procedure == nullptr) return;  // this window comes later
  if (*kind.open == 0) *kind.handle = CreateDialog(hInst, kind.dialogTemplate, hWnd, kind.procedure);
  if (*kind.handle == 0) return;
  ShowWindow(*kind.handle, SW_SHOW);
  SetFocus(*kind.handle);
  *kind.open = 1;
}

void toggleCategoriesOptional() {
  const char account[2] = {currentAccount, '\0'};
  PXFldHandle(hAccount, "account_default", &fHandle);
  PXPutAlpha(rAccount, fHandle, account);
  PXSrchFld(hAccount, rAccount, fHandle, SEARCHFIRST);
  PXRecGet(hAccount, rAccount);
  GetAccountData(rAccount);
  hMenu = GetMenu(hWnd);
  if (account_category_opt == 0) {
    account_category_opt = 1;
    optionalCat = 1;
    CheckMenuItem(hMenu, IDM_CATEGORIES_OPTIONAL, MF_BYCOMMAND | MF_CHECKED);
    MessageBox(hWnd, "Categories are now optional for this account !!!", "Note", kNoteBox);
  } else {
    account_category_opt = 0;
    optionalCat = 0;
    CheckMenuItem(hMenu, IDM_CATEGORIES_OPTIONAL, MF_BYCOMMAND | MF_UNCHECKED);
  }
  PutAccountData(rAccount);
  PXRecUpdate(hAccount, rAccount);
}

void toggleAutoPayees() {
  hMenu = GetMenu(hWnd);
  if (autoPayeeAdd == 0) {
    autoPayeeAdd = 1;
    CheckMenuItem(hMenu, IDM_AUTO_ADD_PAYEES, MF_BYCOMMAND | MF_CHECKED);
    MessageBox(hWnd, "Payees will now be added automatically for ALL accounts !!!", "Note", kNoteBox);
  } else {
    autoPayeeAdd = 0;
    CheckMenuItem(hMenu, IDM_AUTO_ADD_PAYEES, MF_BYCOMMAND | MF_UNCHECKED);
  }
}

// The year-end dialogs: refused while any transaction window is open.
void yearEndDialog(HWND window, const char* dialogTemplate, DLGPROC procedure) {
  if (AnyTransactionOpen()) return showError(kShutDownFirst);
  DialogBox(hInst, dialogTemplate, window, procedure);
}

void onCommand(HWND window, int command) {
  for (const InitializeCommand& init : kInitializeCommands) {
    if (init.command == command) return initializeData(init);
  }
  for (const TransactionKind& kind : kTransactionKinds) {
    if (kind.command != command) continue;
    if (command == IDM_BALANCE_STATEMENT && (BalanceOpen || ClearOpen)) return;
    return openTransaction(kind);
  }
  switch (command) {
    case IDM_CHANGE_ACCOUNT:
      if (AnyTransactionOpen()) return showError(kShutDownFirst);
      DialogBox(hInst, "AccountChgDlg", window, ACCOUNTCHGPROC);
      return;
    case IDM_NEW_YEAR:
      return yearEndDialog(window, "NewYearDlg", NEWYEARPROC);
    case IDM_ARCHIVE:
      return yearEndDialog(window, "ArchiveDlg", ARCHIVEPROC);
    case IDM_RESTORE:
      return yearEndDialog(window, "RestoreDlg", RESTOREPROC);
    case IDM_REBUILD_PAYEES:  // at once: it leaves the windows' own copies alone
      return RebuildPayees();
    case IDM_INQUIRY_NO_DEFAULT:
    case IDM_BY_NUMBER:
    case IDM_BY_PAYEE:
    case IDM_BY_DATE:
    case IDM_BY_TAX_ITEM:
    case IDM_BY_CREDIT_DEBIT:
    case IDM_BY_CATEGORY:
    case IDM_PAYEE_INQUIRY:
      // Ignored, without a word, while a transaction window is open.
      if (!AnyTransactionOpen()) Inquiry(command, ABOUT);
      return;
    case IDM_CATEGORIES_OPTIONAL:
      return toggleCategoriesOptional();
    case IDM_AUTO_ADD_PAYEES:
      return toggleAutoPayees();
    case IDM_EXIT:
      PostMessage(window, WM_CLOSE, 0, 0);
      return;
    case IDM_HELP_CONTENTS:
      WinHelp(window, kHelpFile, HELP_INDEX, "");
      return;
    default:
      return;
  }
}

void onSysCommand(HWND window, WPARAM command, LPARAM lParam) {
  if (command == IDM_ABOUT) {
    DialogBox(hInst, "AboutBox", window, ABOUT);
    drawClientArea();
    return;
  }
  if (command == IDM_NEW_FEATURES) {
    WinHelp(window, kHelpFile, HELP_KEY, "WHAT'S NEW");
    return;
  }
  const WPARAM system = command & 0xFFF0;
  if (system == SC_CLOSE && AnyTransactionOpen()) {
    showError(kShutDownFirst);
    return;
  }
  DefWindowProc(window, WM_SYSCOMMAND, command, lParam);
  if (system == SC_MAXIMIZE || system == SC_MINIMIZE || system == SC_MOVE || system == SC_SIZE) drawClientArea();
}

void onCreate(HWND window) {
  const HMENU system = GetSystemMenu(window, false);
  AppendMenu(system, MF_SEPARATOR, 0, "");
  AppendMenu(system, MF_STRING, IDM_ABOUT, "A&bout Vantory...");
  AppendMenu(system, MF_STRING, IDM_NEW_FEATURES, "&New Features...");
  for (HWND& entry : windowList) entry = 0;
  windowList[0] = window;
  openWindows = 0;
}

void onPaint(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  if (paint.rcPaint.bottom > client.bottom - 25) DisplayBalance();
  RedrawBalanceSummary();
  EndPaint(window, &paint);
}

LRESULT MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate(window);
      return 0;
    case WM_PAINT:
      onPaint(window);
      return 0;
    case WM_CLOSE:
      if (window != hWnd) return 0;
      if (AnyTransactionOpen()) {
        showError(kShutDownFirst);
      } else {
        PostQuitMessage(0);
      }
      return 0;
    case WM_SYSCOMMAND:
      onSysCommand(window, wParam, lParam);
      return 0;
    case WM_COMMAND:
      onCommand(window, static_cast<int>(LOWORD(wParam)));
      drawClientArea();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

bool ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG: {
      char text[20];
      LoadString(hInst, IDS_VERSION, text, sizeof text);
      SetDlgItemText(dialog, IDC_ABOUT_VERSION, text);
      LoadString(hInst, IDS_RELEASE_DATE, text, sizeof text);
      SetDlgItemText(dialog, IDC_ABOUT_RELEASE_DATE, text);
      return true;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_OK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

int WINMAIN(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand) {
  (void)commandLine;
  tzset();
  const std::tm today = LocalTime();
  std::strftime(sDate, sizeof sDate, "%m/%d/%y", &today);
  hourglass = LoadCursor(0, IDC_WAIT);
  arrow = LoadCursor(0, IDC_ARROW);
  // Two programs on one register would each post from their own copy of
  // the balance and counters. Taken before anything is opened or drawn, so
  // that a second start touches nothing; held until WINMAIN returns.
  const RegisterLock lock;
  if (lock.state() == RegisterLock::State::InUse) {
    alreadyRunning();
    return 0;
  }
  if (previous == 0 && !MainInit(instance)) return 0;

  hInst = instance;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const HMENU menu = LoadMenu(instance, "MainMenu");
  hWnd = CreateWindow("Vantory", "Vantory Windows Application", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 30, 30,
                      width - 60, height - 60, 0, menu, instance);
  if (hWnd == 0) return 0;
  ShowWindow(hWnd, showCommand);
  UpdateWindow(hWnd);
  SetCursor(hourglass);

  if (!engineValuesUsable()) {
    SetCursor(arrow);
    MessageBox(hWnd, "New Paradox Engine startup values have been created!\nThe program will end, please restart it",
               "Notice", MB_OK);
    DestroyWindow(hWnd);
    return 0;
  }
  if (const PXCODE started = PXWinInit("Vantory", 2); started != PXSUCCESS) {
    engineNotStarted(started);
    DestroyWindow(hWnd);
    SetCursor(arrow);
    return 0;
  }
  if (!openTables()) {
    DestroyWindow(hWnd);
    PXExit();
    SetCursor(arrow);
    return 0;
  }
  loadWorkingAccount();
  closeTransactionFlags();
  hAcc = LoadAccelerators(instance, "MainAcc");
  displayFont = CreateFont(-12, 0, 400, false, "System");
  DisplayBalance();
  SetCursor(arrow);

  runMessageLoop();
  shutDown();
  return static_cast<int>(msg.wParam);
}
