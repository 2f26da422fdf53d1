// Every command and control id of the program by name: the templates, the
// menus and accelerators, and the window procedures all take them from here.
//
// IDM_ names a menu or accelerator command, IDS_ a string resource, IDC_ a
// control. Windows reuse numbers with the same meaning (the message line, the
// Exit button, the fields of an item), so a number may have a shared name and
// names of its own where one window gives it another sense.
#pragma once

// ---------------------------------------------------------------------------
// Main menu "MainMenu".

// Maintenance / Initialize Data
inline constexpr int IDM_NEW_ACCOUNT_MASTER = 203;
inline constexpr int IDM_NEW_CHECK_MASTER = 205;
inline constexpr int IDM_NEW_PAYEE_MASTER = 210;
inline constexpr int IDM_NEW_CATEGORY_MASTER = 215;
inline constexpr int IDM_NEW_SPLIT_MASTER = 395;
// Maintenance / Update Control Data
inline constexpr int IDM_UPDATE_ACCOUNTS = 217;
inline constexpr int IDM_UPDATE_CATEGORIES = 220;
inline constexpr int IDM_UPDATE_PAYEES = 225;
// Maintenance
inline constexpr int IDM_CATEGORIES_OPTIONAL = 384;
inline constexpr int IDM_AUTO_ADD_PAYEES = 385;
inline constexpr int IDM_CHANGE_ACCOUNT = 227;
inline constexpr int IDM_NEW_YEAR = 200;
inline constexpr int IDM_REBUILD_PAYEES = 229;
inline constexpr int IDM_ARCHIVE = 450;
inline constexpr int IDM_RESTORE = 451;
inline constexpr int IDM_EXIT = 299;
// Transactions
inline constexpr int IDM_DEPOSITS = 230;
inline constexpr int IDM_WITHDRAWALS = 235;
// Inquiries/Repts (the inquiry menu's Select offers the same commands)
inline constexpr int IDM_INQUIRY_NO_DEFAULT = 245;
inline constexpr int IDM_BY_NUMBER = 700;
inline constexpr int IDM_BY_PAYEE = 705;
inline constexpr int IDM_BY_DATE = 710;
inline constexpr int IDM_BY_TAX_ITEM = 712;
inline constexpr int IDM_BY_CREDIT_DEBIT = 715;
inline constexpr int IDM_BY_CATEGORY = 720;
inline constexpr int IDM_PAYEE_INQUIRY = 730;
// Corrections
inline constexpr int IDM_DATA_CORRECTIONS = 250;
inline constexpr int IDM_VOID = 255;
// Balancing
inline constexpr int IDM_CLEAR_CHECKS = 260;
inline constexpr int IDM_BALANCE_STATEMENT = 265;
// "F1=Help", and F1 of the accelerator table "MainAcc"
inline constexpr int IDM_HELP_CONTENTS = 400;

// The main window's system menu.
inline constexpr int IDM_ABOUT = 100;
inline constexpr int IDM_NEW_FEATURES = 102;

// "Transaction &Help" of "SubHelpMenu" and of the inquiry menu; the split
// dialog's Help button sends it too.
inline constexpr int IDM_TRANSACTION_HELP = 410;

// ---------------------------------------------------------------------------
// Inquiry menu "InquiryMenu" and accelerator table "InquiryAcc".

inline constexpr int IDM_PRINT_REPORT = 920;
inline constexpr int IDM_INQUIRY_EXIT = 3;
inline constexpr int IDM_COPY = 945;
inline constexpr int IDM_PAGE_UP = 415;
inline constexpr int IDM_PAGE_DOWN = 420;
inline constexpr int IDM_TOP = 425;
inline constexpr int IDM_BOTTOM = 430;
inline constexpr int IDM_LINE_UP = 435;
inline constexpr int IDM_LINE_DOWN = 440;

// ---------------------------------------------------------------------------
// String resources, shown by the about box.

inline constexpr int IDS_VERSION = 400;
inline constexpr int IDS_RELEASE_DATE = 415;

// ---------------------------------------------------------------------------
// Controls every window may have.

inline constexpr int IDC_OK = 1;        // OK, or the default button that acts on the form
inline constexpr int IDC_CANCEL = 2;
inline constexpr int IDC_EXIT = 3;      // a transaction window's Exit: it closes the window
inline constexpr int IDC_MESSAGE_LINE = 999;

// The fields of one item, in the entry, correction, void, clearing and
// split windows.
inline constexpr int IDC_ITEM_NUMBER = 800;
inline constexpr int IDC_ITEM_DATE = 805;
inline constexpr int IDC_ITEM_TAX = 807;
inline constexpr int IDC_ITEM_PAYEE = 810;
inline constexpr int IDC_ITEM_MEMO = 815;
inline constexpr int IDC_ITEM_AMOUNT = 820;
inline constexpr int IDC_ITEM_CATEGORY = 825;
inline constexpr int IDC_SPLIT = 175;             // opens the split dialog
inline constexpr int IDC_CLEAR_ADJUSTMENT = 750;  // an adjustment posted as cleared
inline constexpr int IDC_RETRIEVE = 105;          // correction, void, account and payee forms

// ---------------------------------------------------------------------------
// About box "AboutBox".

inline constexpr int IDC_ABOUT_VERSION = 846;
inline constexpr int IDC_ABOUT_RELEASE_DATE = 805;

// ---------------------------------------------------------------------------
// Category form "CategoryUpdDlg".

inline constexpr int IDC_CATEGORY_LETTER = 825;
inline constexpr int IDC_CATEGORY_DESCRIPTION = 890;
inline constexpr int IDC_CATEGORY_DELETE = 110;
inline constexpr int IDC_CATEGORY_ACTION = 1;  // Retrieve, Update, Add or Delete

// ---------------------------------------------------------------------------
// Withdrawal window "WithdrawalDlg": the kinds of item.

inline constexpr int IDC_WITHDRAWAL_CHECK = 350;
inline constexpr int IDC_WITHDRAWAL_SERVICE_CHARGE = 355;
inline constexpr int IDC_WITHDRAWAL_EFTS = 360;
inline constexpr int IDC_WITHDRAWAL_ONLINE = 362;
inline constexpr int IDC_WITHDRAWAL_ATM = 365;
inline constexpr int IDC_WITHDRAWAL_ADJUSTMENT = 370;
inline constexpr int IDC_WITHDRAWAL_TRANSFER_OUT = 375;
inline constexpr int IDC_WITHDRAWAL_COUNTER = 380;

// ---------------------------------------------------------------------------
// Deposit window "Deposit": the kinds of item.

inline constexpr int IDC_DEPOSIT_ATM = 300;
inline constexpr int IDC_DEPOSIT_AUTOMATIC = 305;
inline constexpr int IDC_DEPOSIT_REFUND = 310;
inline constexpr int IDC_DEPOSIT_COUNTER = 315;
inline constexpr int IDC_DEPOSIT_ADJUSTMENT = 320;
inline constexpr int IDC_DEPOSIT_TRANSFER_IN = 325;

// ---------------------------------------------------------------------------
// Split dialog "SplitDlg": the item's number and amount are shown in the
// item fields, its categories listed in IDC_ITEM_CATEGORY.

inline constexpr int IDC_SPLIT_AMOUNT = 822;
inline constexpr int IDC_SPLIT_REMAINING = 823;
inline constexpr int IDC_SPLIT_DONE = 3;

// ---------------------------------------------------------------------------
// Correction window "CorrectDlg" and void window "VoidDlg".

inline constexpr int IDC_CORRECT_UNCLEAR = 115;
inline constexpr int IDC_VOID_UNVOID = 117;
inline constexpr int IDC_VOID_DELETE = 846;

// ---------------------------------------------------------------------------
// Clearing window "ClearDlg".

inline constexpr int IDC_CLEAR_ITEM = 1;
inline constexpr int IDC_CLEAR_SKIP = 2;

// ---------------------------------------------------------------------------
// Balancing window "BalanceDlg".

inline constexpr int IDC_BALANCE_AMOUNT = 855;
inline constexpr int IDC_BALANCE_DISPLAY = 745;
inline constexpr int IDC_BALANCE_PROCESS = 1;

// ---------------------------------------------------------------------------
// Account form "AccountDlg" and working-account dialog "AccountChgDlg".

inline constexpr int IDC_ACCOUNT_ID = 880;  // also the list of "AccountChgDlg"
inline constexpr int IDC_ACCOUNT_NAME = 882;
inline constexpr int IDC_ACCOUNT_BANK = 884;
inline constexpr int IDC_ACCOUNT_NUMBER = 800;
inline constexpr int IDC_ACCOUNT_VERSION = 101;
inline constexpr int IDC_ACCOUNT_NEXT_OLB = 900;
inline constexpr int IDC_ACCOUNT_NEXT_RECORD = 901;
inline constexpr int IDC_ACCOUNT_ARCHIVED = 849;
inline constexpr int IDC_ACCOUNT_DELETE = 110;

// ---------------------------------------------------------------------------
// Payee form "PayeeDlg".

inline constexpr int IDC_PAYEE_NAME = 810;
inline constexpr int IDC_PAYEE_DESCRIPTION = 827;
inline constexpr int IDC_PAYEE_ADDRESS = 830;
inline constexpr int IDC_PAYEE_CITY = 835;
inline constexpr int IDC_PAYEE_STATE = 840;
inline constexpr int IDC_PAYEE_ZIP = 845;
inline constexpr int IDC_PAYEE_PHONE = 850;
inline constexpr int IDC_PAYEE_PAID = 855;
inline constexpr int IDC_PAYEE_DELETE = 110;
inline constexpr int IDC_PAYEE_ACTIVITY = 108;
inline constexpr int IDC_PAYEE_NEXT = 109;
inline constexpr int IDC_PAYEE_PREVIOUS = 111;

// ---------------------------------------------------------------------------
// New-year dialog "NewYearDlg".

inline constexpr int IDC_NEW_YEAR_ACCOUNT = 880;
inline constexpr int IDC_NEW_YEAR_DESCRIPTION = 827;

// ---------------------------------------------------------------------------
// Archive and restore dialogs "ArchiveDlg", "RestoreDlg".

inline constexpr int IDC_DRIVE = 101;
inline constexpr int IDC_ARCHIVE_DELETE = 110;
