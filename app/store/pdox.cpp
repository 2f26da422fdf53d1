// Record access: table layouts, record variables, the Get/Put operations
// and the engine error box. Every Get/Put finds the buffer's table once,
// then looks each field up by name and moves its value; the statuses of
// those single transfers are not looked at, since the record operation that
// follows reports anything that went wrong. Only a date text that names no
// date is reported, because the field is then left blank.
#include "app/store/pdox.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/model.h"

namespace {

constexpr FieldLayout kAccountFields[] = {
    {"account_default", "A1"},
    {"account_name", "A20"},
    {"account_number", "A20"},
    {"account_bank", "A20"},
    {"account_version", "A4"},
    {"account_archive", "A1"},
    {"account_balance", "$"},
    {"account_next_record", "S"},
    {"account_last_check", "S"},
    {"account_last_OLB", "S"},
    {"account_triggers", "S"},
    {"account_category_opt", "S"},
};

constexpr FieldLayout kChecksFields[] = {
    {"check_account", "A1"},
    {"check_number", "S"},
    {"check_payee", "A25"},
    {"check_date", "D"},
    {"check_amount", "$"},
    {"check_memo", "A30"},
    {"check_category", "A1"},
    {"check_tax", "S"},
    {"check_cleared", "S"},
    {"check_credit", "S"},
    {"check_voided", "S"},
};

constexpr FieldLayout kSplitsFields[] = {
    {"split_account", "A1"},
    {"split_number", "S"},
    {"split_category", "A1"},
    {"split_amount", "$"},
};

constexpr FieldLayout kCategoryFields[] = {
    {"category_account", "A1"},
    {"category", "A1"},
    {"category_name", "A15"},
};

constexpr FieldLayout kPayeesFields[] = {
    {"payee_account", "A1"},
    {"payee_name", "A25"},
    {"payee_description", "A25"},
    {"payee_address", "A25"},
    {"payee_city", "A25"},
    {"payee_state", "A2"},
    {"payee_zipcode", "A10"},
    {"payee_phone", "A13"},
    {"payee_balance", "$"},
};

constexpr FieldLayout kSortabFields[] = {
    {"sort_account", "A1"},
    {"sort_field", "A30"},
    {"sort_number", "S"},
    {"sort_payee", "A25"},
    {"sort_date", "D"},
    {"sort_amount", "$"},
    {"sort_memo", "A30"},
    {"sort_category", "A1"},
    {"sort_tax", "S"},
    {"sort_cleared", "S"},
    {"sort_credit", "S"},
    {"sort_voided", "S"},
};

constexpr char kBlankDateText[9] = "        ";

// A record buffer and its table, for looking fields up by name.
class BufferFields {
 public:
  explicit BufferFields(RECORDHANDLE record) : record_(record) { PXRecBufTable(record, &table_); }

 protected:
  FIELDHANDLE Field(const char* name) const {
    FIELDHANDLE field = 0;
    PXFldHandle(table_, name, &field);
    return field;
  }

  RECORDHANDLE record_;
  TABLEHANDLE table_ = 0;
};

class FieldReader : BufferFields {
 public:
  using BufferFields::BufferFields;

  void Char(const char* name, char& var) {
    char scratch[2] = {};
    PXGetAlpha(record_, Field(name), sizeof scratch, scratch);
    var = scratch[0];
  }

  template <std::size_t N>
  void Text(const char* name, char (&var)[N]) {
    PXGetAlpha(record_, Field(name), static_cast<int>(N), var);
  }

  void Short(const char* name, std::int16_t& var) { PXGetShort(record_, Field(name), &var); }

  void Money(const char* name, double& var) { PXGetDoub(record_, Field(name), &var); }

  void Date(const char* name, char (&var)[9]) {
    PXDATE date = BLANKDATE;
    PXGetDate(record_, Field(name), &date);
    DateToText(date, var);
  }
};

class FieldWriter : BufferFields {
 public:
  using BufferFields::BufferFields;

  // '\0' makes an empty text, which the engine stores as a blank field.
  void Char(const char* name, char var) {
    const char text[2] = {var, '\0'};
    PXPutAlpha(record_, Field(name), text);
  }

  void Text(const char* name, const char* var) { PXPutAlpha(record_, Field(name), var); }

  void Short(const char* name, std::int16_t var) { PXPutShort(record_, Field(name), var); }

  void Money(const char* name, double var) { PXPutDoub(record_, Field(name), var); }

  // A text that names no date leaves the field blank rather than keeping
  // whatever the buffer held before.
  void Date(const char* name, const char* var) {
    PXDATE date = BLANKDATE;
    if (TextToDate(var, &date) == PXSUCCESS) {
      PXPutDate(record_, Field(name), date);
      return;
    }
    PXPutBlank(record_, Field(name));
    status_ = PXERR_INVDATE;
  }

  PXCODE status() const { return status_; }

 private:
  PXCODE status_ = PXSUCCESS;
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

const TableLayout AccountLayout{"Account", 1, kAccountFields};
const TableLayout ChecksLayout{"Checks", 2, kChecksFields};
const TableLayout SplitsLayout{"Splits", 3, kSplitsFields};
const TableLayout CategoryLayout{"Category", 2, kCategoryFields};
const TableLayout PayeesLayout{"Payees", 2, kPayeesFields};
const TableLayout SortabLayout{"Sortab", 3, kSortabFields};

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

void GetAccountData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("account_default", account_default);
  in.Text("account_name", account_name);
  in.Text("account_number", account_number);
  in.Text("account_bank", account_bank);
  in.Text("account_version", account_version);
  in.Char("account_archive", account_archive);
  in.Money("account_balance", account_balance);
  in.Short("account_next_record", account_next_record);
  in.Short("account_last_check", account_last_check);
  in.Short("account_last_OLB", account_last_OLB);
  in.Short("account_triggers", account_triggers);
  in.Short("account_category_opt", account_category_opt);
}

PXCODE PutAccountData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("account_default", account_default);
  out.Text("account_name", account_name);
  out.Text("account_number", account_number);
  out.Text("account_bank", account_bank);
  out.Text("account_version", account_version);
  out.Char("account_archive", account_archive);
  out.Money("account_balance", account_balance);
  out.Short("account_next_record", account_next_record);
  out.Short("account_last_check", account_last_check);
  out.Short("account_last_OLB", account_last_OLB);
  out.Short("account_triggers", account_triggers);
  out.Short("account_category_opt", account_category_opt);
  return out.status();
}

void GetCategoryData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("category_account", category_account);
  in.Char("category", category);
  in.Text("category_name", category_name);
}

PXCODE PutCategoryData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("category_account", category_account);
  out.Char("category", category);
  out.Text("category_name", category_name);
  return out.status();
}

void GetPayeeData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("payee_account", payee_account);
  in.Text("payee_name", payee_name);
  in.Text("payee_description", payee_description);
  in.Text("payee_address", payee_address);
  in.Text("payee_city", payee_city);
  in.Text("payee_state", payee_state);
  in.Text("payee_zipcode", payee_zipcode);
  in.Text("payee_phone", payee_phone);
  in.Money("payee_balance", payee_balance);
}

PXCODE PutPayeeData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("payee_account", payee_account);
  out.Text("payee_name", payee_name);
  out.Text("payee_description", payee_description);
  out.Text("payee_address", payee_address);
  out.Text("payee_city", payee_city);
  out.Text("payee_state", payee_state);
  out.Text("payee_zipcode", payee_zipcode);
  out.Text("payee_phone", payee_phone);
  out.Money("payee_balance", payee_balance);
  return out.status();
}

void GetCheckData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("check_account", check_account);
  in.Short("check_number", check_number);
  in.Text("check_payee", check_payee);
  in.Date("check_date", check_date);
  in.Money("check_amount", check_amount);
  in.Text("check_memo", check_memo);
  in.Char("check_category", check_category);
  in.Short("check_tax", check_tax);
  in.Short("check_cleared", check_cleared);
  in.Short("check_credit", check_credit);
  in.Short("check_voided", check_voided);
}

PXCODE PutCheckData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("check_account", check_account);
  out.Short("check_number", check_number);
  out.Text("check_payee", check_payee);
  out.Date("check_date", check_date);
  out.Money("check_amount", check_amount);
  out.Text("check_memo", check_memo);
  out.Char("check_category", check_category);
  out.Short("check_tax", check_tax);
  out.Short("check_cleared", check_cleared);
  out.Short("check_credit", check_credit);
  out.Short("check_voided", check_voided);
  return out.status();
}

void GetSplitData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("split_account", split_account);
  in.Short("split_number", split_number);
  in.Char("split_category", split_category);
  in.Money("split_amount", split_amount);
}

PXCODE PutSplitData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("split_account", split_account);
  out.Short("split_number", split_number);
  out.Char("split_category", split_category);
  out.Money("split_amount", split_amount);
  return out.status();
}

void GetSortData(RECORDHANDLE record) {
  FieldReader in(record);
  in.Char("sort_account", sort_account);
  in.Text("sort_field", sort_field);
  in.Short("sort_number", sort_number);
  in.Text("sort_payee", sort_payee);
  in.Date("sort_date", sort_date);
  in.Money("sort_amount", sort_amount);
  in.Text("sort_memo", sort_memo);
  in.Char("sort_category", sort_category);
  in.Short("sort_tax", sort_tax);
  in.Short("sort_cleared", sort_cleared);
  in.Short("sort_credit", sort_credit);
  in.Short("sort_voided", sort_voided);
}

PXCODE PutSortData(RECORDHANDLE record) {
  FieldWriter out(record);
  out.Char("sort_account", sort_account);
  out.Text("sort_field", sort_field);
  out.Short("sort_number", sort_number);
  out.Text("sort_payee", sort_payee);
  out.Date("sort_date", sort_date);
  out.Money("sort_amount", sort_amount);
  out.Text("sort_memo", sort_memo);
  out.Char("sort_category", sort_category);
  out.Short("sort_tax", sort_tax);
  out.Short("sort_cleared", sort_cleared);
  out.Short("sort_credit", sort_credit);
  out.Short("sort_voided", sort_voided);
  return out.status();
}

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
