// Record access: table layouts, record variables, the Get/Put operations
// and the engine error box. Each table's fields are declared once, with
// their variables; table creation takes names and types from there, and
// every Get/Put is a loop over it. Field handles are found by name once per
// table handle and kept. The statuses of the single transfers are not
// looked at, since the record operation that follows reports anything that
// went wrong; only a date text that names no date and an amount that is no
// number are reported, because the field is then left blank.
#include "app/store/pdox.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ui/model.h"

namespace {

// The type text of an A field of the given width, such as "A25".
template <int Width>
constexpr std::array<char, 5> kAlphaType = [] {
  static_assert(Width >= 1 && Width <= 255);
  std::array<char, 5> text{'A'};
  int at = 1;
  if (Width >= 100) text[at++] = static_cast<char>('0' + Width / 100);
  if (Width >= 10) text[at++] = static_cast<char>('0' + Width / 10 % 10);
  text[at] = static_cast<char>('0' + Width % 10);
  return text;
}();

constexpr FieldLayout Char(const char* name, char& var) { return {name, "A1", FieldKind::Char, &var, sizeof var}; }

// The variable holds the field's width and a terminator, or fewer.
template <int Width, std::size_t N>
constexpr FieldLayout Text(const char* name, char (&var)[N]) {
  static_assert(N >= 2 && N <= Width + 1, "the variable must fit the field");
  return {name, kAlphaType<Width>.data(), FieldKind::Text, var, N};
}

constexpr FieldLayout Short(const char* name, std::int16_t& var) { return {name, "S", FieldKind::Short, &var, sizeof var}; }

constexpr FieldLayout Money(const char* name, double& var) { return {name, "$", FieldKind::Money, &var, sizeof var}; }

constexpr FieldLayout Date(const char* name, char (&var)[9]) { return {name, "D", FieldKind::Date, var, sizeof var}; }

constexpr FieldLayout kAccountFields[] = {
    Char("account_default", account_default),
    Text<20>("account_name", account_name),
    Text<20>("account_number", account_number),
    Text<20>("account_bank", account_bank),
    Text<4>("account_version", account_version),
    Char("account_archive", account_archive),
    Money("account_balance", account_balance),
    Short("account_next_record", account_next_record),
    Short("account_last_check", account_last_check),
    Short("account_last_OLB", account_last_OLB),
    Short("account_triggers", account_triggers),
    Short("account_category_opt", account_category_opt),
};

constexpr FieldLayout kChecksFields[] = {
    Char("check_account", check_account),
    Short("check_number", check_number),
    Text<25>("check_payee", check_payee),
    Date("check_date", check_date),
    Money("check_amount", check_amount),
    Text<30>("check_memo", check_memo),
    Char("check_category", check_category),
    Short("check_tax", check_tax),
    Short("check_cleared", check_cleared),
    Short("check_credit", check_credit),
    Short("check_voided", check_voided),
};

constexpr FieldLayout kSplitsFields[] = {
    Char("split_account", split_account),
    Short("split_number", split_number),
    Char("split_category", split_category),
    Money("split_amount", split_amount),
};

constexpr FieldLayout kCategoryFields[] = {
    Char("category_account", category_account),
    Char("category", category),
    Text<15>("category_name", category_name),
};

constexpr FieldLayout kPayeesFields[] = {
    Char("payee_account", payee_account),
    Text<25>("payee_name", payee_name),
    Text<25>("payee_description", payee_description),
    Text<25>("payee_address", payee_address),
    Text<25>("payee_city", payee_city),
    Text<2>("payee_state", payee_state),
    Text<10>("payee_zipcode", payee_zipcode),
    Text<13>("payee_phone", payee_phone),  // the variable holds one character fewer
    Money("payee_balance", payee_balance),
};

constexpr FieldLayout kSortabFields[] = {
    Char("sort_account", sort_account),
    Text<30>("sort_field", sort_field),
    Short("sort_number", sort_number),
    Text<25>("sort_payee", sort_payee),
    Date("sort_date", sort_date),
    Money("sort_amount", sort_amount),
    Text<30>("sort_memo", sort_memo),
    Char("sort_category", sort_category),
    Short("sort_tax", sort_tax),
    Short("sort_cleared", sort_cleared),
    Short("sort_credit", sort_credit),
    Short("sort_voided", sort_voided),
};

constexpr std::size_t kMaxFields = 12;
static_assert(std::max({std::size(kAccountFields), std::size(kChecksFields), std::size(kSplitsFields),
                        std::size(kCategoryFields), std::size(kPayeesFields), std::size(kSortabFields)}) ==
              kMaxFields);

constexpr char kBlankDateText[9] = "        ";

void ReadField(const FieldLayout& f, RECORDHANDLE record, FIELDHANDLE field) {
  switch (f.kind) {
    case FieldKind::Char: {
      char scratch[2] = {};
      PXGetAlpha(record, field, sizeof scratch, scratch);
      *static_cast<char*>(f.var) = scratch[0];
      return;
    }
    case FieldKind::Text:
      PXGetAlpha(record, field, static_cast<int>(f.size), static_cast<char*>(f.var));
      return;
    case FieldKind::Short:
      PXGetShort(record, field, static_cast<std::int16_t*>(f.var));
      return;
    case FieldKind::Money:
      PXGetDoub(record, field, static_cast<double*>(f.var));
      return;
    case FieldKind::Date: {
      PXDATE date = BLANKDATE;
      PXGetDate(record, field, &date);
      DateToText(date, static_cast<char*>(f.var));
      return;
    }
  }
}

// PXSUCCESS, or the status of a field left blank for a value it cannot take.
PXCODE WriteField(const FieldLayout& f, RECORDHANDLE record, FIELDHANDLE field) {
  switch (f.kind) {
    case FieldKind::Char: {
      // '\0' makes an empty text, which the engine stores as a blank field.
      const char text[2] = {*static_cast<const char*>(f.var), '\0'};
      PXPutAlpha(record, field, text);
      return PXSUCCESS;
    }
    case FieldKind::Text:
      PXPutAlpha(record, field, static_cast<const char*>(f.var));
      return PXSUCCESS;
    case FieldKind::Short:
      PXPutShort(record, field, *static_cast<const std::int16_t*>(f.var));
      return PXSUCCESS;
    case FieldKind::Money:
      return PXPutDoub(record, field, *static_cast<const double*>(f.var)) == PXERR_INVNUMBER ? PXERR_INVNUMBER
                                                                                              : PXSUCCESS;
    case FieldKind::Date: {
      PXDATE date = BLANKDATE;
      if (TextToDate(static_cast<const char*>(f.var), &date) == PXSUCCESS) {
        PXPutDate(record, field, date);
        return PXSUCCESS;
      }
      PXPutBlank(record, field);
      return PXERR_INVDATE;
    }
  }
  return PXSUCCESS;
}

// One table's fields and their handles in the table a buffer belongs to.
// The handles are looked up again only when a buffer of another table handle
// comes. Handles are not reused until their numbers run out, so a table
// closed and opened again, or deleted and made anew, comes with a new handle
// and is looked up afresh.
class TableFields {
 public:
  explicit constexpr TableFields(const TableLayout& layout) : layout_(layout) {}

  void Read(RECORDHANDLE record) {
    const FIELDHANDLE* field = HandlesOf(record);
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) ReadField(layout_.fields[i], record, field[i]);
  }

  PXCODE Write(RECORDHANDLE record) {
    const FIELDHANDLE* field = HandlesOf(record);
    PXCODE status = PXSUCCESS;
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
      const PXCODE st = WriteField(layout_.fields[i], record, field[i]);
      if (st != PXSUCCESS && status != PXERR_INVDATE) status = st;
    }
    return status;
  }

 private:
  // A handle stays 0 for a buffer or field the engine does not know, as the
  // lookup leaves it; the transfers then fail and change nothing.
  const FIELDHANDLE* HandlesOf(RECORDHANDLE record) {
    TABLEHANDLE table = 0;
    PXRecBufTable(record, &table);
    if (table != table_) {
      table_ = table;
      for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
        handles_[i] = 0;
        PXFldHandle(table, layout_.fields[i].name, &handles_[i]);
      }
    }
    return handles_.data();
  }

  const TableLayout& layout_;
  TABLEHANDLE table_ = 0;
  std::array<FIELDHANDLE, kMaxFields> handles_{};
};

bool IsSpace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One "%d": blanks, an optional sign, then at least one digit. Long digit
// strings saturate instead of overflowing; they fail the range checks anyway.
bool ReadNumber(const char*& p, int& value) {
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (!IsDigit(*p)) return false;
  constexpr int kSaturated = 99'999'999;
  int n = 0;
  for (; IsDigit(*p); ++p) n = std::min(n * 10 + (*p - '0'), kSaturated);
  value = negative ? -n : n;
  return true;
}

// n is 0..99.
void PutTwoDigits(char* at, int n) {
  at[0] = static_cast<char>('0' + n / 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// The separator must follow the number directly, as in "%d/%d".
bool ReadSlash(const char*& p) {
  if (*p != '/') return false;
  ++p;
  return true;
}

}  // namespace

TABLEHANDLE hAccount, hCheck, hSplit, hCategory, hPayee, hSort;
RECORDHANDLE rAccount, rCheck, rSplit, rCategory, rPayee, rSort;
FIELDHANDLE fHandle;
PXCODE pxError;
char currentAccount;

char account_default;
char account_name[21];
char account_number[21];
char account_bank[21];
char account_version[5];
char account_archive;
double account_balance;
std::int16_t account_next_record;
std::int16_t account_last_check;
std::int16_t account_last_OLB;
std::int16_t account_triggers;
std::int16_t account_category_opt;

char check_account;
std::int16_t check_number;
char check_payee[26];
char check_date[9];
double check_amount;
char check_memo[31];
char check_category;
std::int16_t check_tax;
std::int16_t check_cleared;
std::int16_t check_credit;
std::int16_t check_voided;

char split_account;
std::int16_t split_number;
char split_category;
double split_amount;

char category_account;
char category;
char category_name[16];

char payee_account;
char payee_name[26];
char payee_description[26];
char payee_address[26];
char payee_city[26];
char payee_state[3];
char payee_zipcode[11];
char payee_phone[13];
double payee_balance;

char sort_account;
char sort_field[31];
std::int16_t sort_number;
char sort_payee[26];
char sort_date[9];
double sort_amount;
char sort_memo[31];
char sort_category;
std::int16_t sort_tax;
std::int16_t sort_cleared;
std::int16_t sort_credit;
std::int16_t sort_voided;

const TableLayout AccountLayout{"Account", 1, kAccountFields};
const TableLayout ChecksLayout{"Checks", 2, kChecksFields};
const TableLayout SplitsLayout{"Splits", 3, kSplitsFields};
const TableLayout CategoryLayout{"Category", 2, kCategoryFields};
const TableLayout PayeesLayout{"Payees", 2, kPayeesFields};
const TableLayout SortabLayout{"Sortab", 3, kSortabFields};

namespace {

TableFields accountFields{AccountLayout};
TableFields checksFields{ChecksLayout};
TableFields splitsFields{SplitsLayout};
TableFields categoryFields{CategoryLayout};
TableFields payeesFields{PayeesLayout};
TableFields sortabFields{SortabLayout};

}  // namespace

void GetAccountData(RECORDHANDLE record) { accountFields.Read(record); }
PXCODE PutAccountData(RECORDHANDLE record) { return accountFields.Write(record); }
void GetCategoryData(RECORDHANDLE record) { categoryFields.Read(record); }
PXCODE PutCategoryData(RECORDHANDLE record) { return categoryFields.Write(record); }
void GetPayeeData(RECORDHANDLE record) { payeesFields.Read(record); }
PXCODE PutPayeeData(RECORDHANDLE record) { return payeesFields.Write(record); }
void GetCheckData(RECORDHANDLE record) { checksFields.Read(record); }
PXCODE PutCheckData(RECORDHANDLE record) { return checksFields.Write(record); }
void GetSplitData(RECORDHANDLE record) { splitsFields.Read(record); }
PXCODE PutSplitData(RECORDHANDLE record) { return splitsFields.Write(record); }
void GetSortData(RECORDHANDLE record) { sortabFields.Read(record); }
PXCODE PutSortData(RECORDHANDLE record) { return sortabFields.Write(record); }

// Listings cut the text by character positions, so anything that is not a
// date of 1900..1999 still gives eight characters.
void DateToText(PXDATE date, char text[9]) {
  int month = 0;
  int day = 0;
  int year = 0;
  if (date == BLANKDATE || PXDateDecode(date, &month, &day, &year) != PXSUCCESS || year < 1900 ||
      year > 1999 || month < 1 || month > 12 || day < 1 || day > 31) {
    std::memcpy(text, kBlankDateText, sizeof kBlankDateText);
    return;
  }
  PutTwoDigits(text, month);
  text[2] = '/';
  PutTwoDigits(text + 3, day);
  text[5] = '/';
  PutTwoDigits(text + 6, year - 1900);
  text[8] = '\0';
}

PXCODE TextToDate(const char* text, PXDATE* date) {
  if (text == nullptr) return PXERR_INVDATE;
  const char* p = text;
  int month = 0;
  int day = 0;
  int year = 0;
  if (!ReadNumber(p, month) || !ReadSlash(p) || !ReadNumber(p, day) || !ReadSlash(p) ||
      !ReadNumber(p, year)) {
    return PXERR_INVDATE;
  }
  if (year < 0 || year > 99) return PXERR_INVDATE;
  PXDATE encoded = BLANKDATE;
  if (PXDateEncode(month, day, 1900 + year, &encoded) != PXSUCCESS) return PXERR_INVDATE;
  *date = encoded;
  return PXSUCCESS;
}

void ParadoxError(PXCODE code) {
  const char* text = PXErrMsg(code);
  ui::MessageBox(ui::MainWindow(), text != nullptr ? text : "", "Paradox Error", ui::MB_OK | ui::MB_ICONSTOP);
}
