// A register's content from a seed. The items run over five years, one
// after the other in time, each of a kind the entry windows know: checks and
// online-banking payments to the payees below, the other withdrawals and the
// deposits with the kind texts those windows put in the Payee box. Shares of
// kinds, flags and splits are set here, near what a household's register
// holds; every random choice comes from one generator seeded once, in a
// fixed order, so the same seed makes the same plan on every machine.
#include "tools/vantory-gen/plan.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vgen {
namespace {

// splitmix64: small, and the same sequence everywhere (unlike the standard
// library's distributions).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool percent(int p) { return below(100) < p; }
  // low .. high in steps of step
  std::int64_t cents(std::int64_t low, std::int64_t high, std::int64_t step) {
    return low + below(static_cast<int>((high - low) / step + 1)) * step;
  }

 private:
  std::uint64_t state_;
};

enum class Range : std::uint8_t { Check, Online, Other };

// Numbers of each range: checks below 4000, online banking below 6000, the
// rest below 32767, so that the account's counter, one past the last number,
// still fits its 16 bits.
struct Counter {
  int next;
  int end;  // one past the last number
  bool full() const { return next >= end; }
};

struct PayeeSeed {
  const char* name;
  const char* description;
  const char* address;
  const char* city;
  const char* state;
  const char* zipcode;
  const char* phone;
  char category;
  std::int64_t low, high;  // cents
  int weight;
  int taxPercent;
  bool online;  // also paid through online banking
};

// Payees of a household in a small town; "Eastside Insurance Agency" is as
// long as a payee name can be.
const PayeeSeed kPayees[] = {
    {"Corner Grocery", "Groceries", "12 Main St", "Millbrook", "OR", "97301", "503-555-0110",
     'F', 1500, 18000, 14, 0, false},
    {"Harvest Market", "Groceries", "480 Oak Ave", "Millbrook", "OR", "97301", "503-555-0121",
     'F', 2000, 22000, 10, 0, false},
    {"Lakeside Apartments", "Rent", "900 Lake Dr", "Millbrook", "OR", "97302", "503-555-0133",
     'H', 65000, 65000, 5, 0, true},
    {"City Water Department", "Water and sewer", "1 City Hall Plaza", "Millbrook", "OR", "97301", "503-555-0100",
     'U', 2400, 9000, 5, 0, true},
    {"Gas & Electric Co.", "Gas and electricity", "200 Power Rd", "Salem", "OR", "97305", "503-555-0188",
     'U', 3500, 21000, 6, 0, true},
    {"Northern Telephone", "Telephone", "77 Wire Way", "Portland", "OR", "97201", "503-555-0199",
     'U', 1800, 9500, 5, 0, true},
    {"Eastside Insurance Agency", "Car and home insurance", "315 East Blvd", "Millbrook", "OR", "97303", "503-555-0145",
     'C', 18000, 64000, 3, 0, true},
    {"First Street Garage", "Car repairs", "5 First St", "Millbrook", "OR", "97301", "503-555-0156",
     'C', 2500, 90000, 3, 0, false},
    {"Valley Fuel Stop", "Gasoline", "1200 Valley Hwy", "Millbrook", "OR", "97304", "503-555-0167",
     'C', 1200, 4500, 8, 0, false},
    {"Dr. Helen Marsh", "Family doctor", "44 Clinic Ln", "Millbrook", "OR", "97302", "503-555-0178",
     'M', 3500, 18000, 3, 70, false},
    {"Maple Dental Group", "Dentist", "61 Maple St", "Millbrook", "OR", "97302", "503-555-0172",
     'M', 6000, 45000, 2, 70, false},
    {"Harbor Pharmacy", "Prescriptions", "8 Harbor Rd", "Millbrook", "OR", "97301", "503-555-0114",
     'M', 800, 9000, 4, 50, false},
    {"County Tax Collector", "Property tax", "100 Court St", "Salem", "OR", "97309", "503-555-0101",
     'T', 40000, 120000, 1, 100, true},
    {"Internal Revenue", "Income tax", "PO Box 9000", "Ogden", "UT", "84201-0001", "800-555-0140",
     'T', 20000, 150000, 1, 100, false},
    {"Community Food Bank", "Donation", "15 Mission St", "Millbrook", "OR", "97301", "503-555-0129",
     'W', 2500, 10000, 2, 100, false},
    {"St. Mark's Church", "Offering", "220 Church St", "Millbrook", "OR", "97301", "503-555-0130",
     'W', 2000, 8000, 3, 100, false},
    {"Bay Area Credit Card", "Card payment", "PO Box 4400", "San Jose", "CA", "95101", "800-555-0117",
     'W', 5000, 60000, 4, 0, true},
    {"Millbrook Hardware", "Home repairs", "73 Mill Rd", "Millbrook", "OR", "97301", "503-555-0163",
     'H', 600, 25000, 4, 0, false},
    {"Cedar Lumber Yard", "Lumber", "2 Cedar Ct", "Millbrook", "OR", "97304", "503-555-0168",
     'H', 2000, 60000, 1, 0, false},
    {"Riverside Books", "Books", "19 River St", "Millbrook", "OR", "97301", "503-555-0184",
     'W', 800, 6000, 2, 0, false},
    {"Pine Cinema", "Movies", "300 Pine Ave", "Millbrook", "OR", "97301", "503-555-0191", 'W', 900, 3500, 2, 0, false},
    {"Millbrook Public Schools", "School fees", "50 School St", "Millbrook", "OR", "97302", "503-555-0106",
     'W', 1500, 20000, 2, 0, false},
    {"Sunrise Day Care", "Day care", "88 Sunrise Ave", "Millbrook", "OR", "97303", "503-555-0152",
     'W', 15000, 42000, 3, 30, true},
    {"Green Valley Cable TV", "Cable TV", "10 Tower Rd", "Salem", "OR", "97305", "503-555-0193",
     'U', 1995, 3995, 3, 0, true},
};

struct KindSeed {
  const char* payee;
  const char* memo;
  char category;
  std::int64_t low, high, step;  // cents
  int weight;
};

// Everything but checks and online banking, as the withdrawal and deposit
// windows write them (the refund's memo is spelt as the deposit window
// spells it).
const KindSeed kOtherDebits[] = {
    {".Service Charge", "", 'S', 200, 1500, 25, 50},
    {".Withdrawal-EFTS", "Electronic Funds Transfer", 'W', 5000, 80000, 1, 100},
    {".Withdrawal-ATM", "", 'W', 2000, 30000, 2000, 380},
    {".Adj- Debit(-)", "Debit Adjustment", 'A', 1, 5000, 1, 15},
    {".Withdrawal-Transfer", "Transfer", 'A', 10000, 100000, 5000, 80},
    {".Withdrawal-Counter", "", 'W', 5000, 50000, 1000, 105},
};
const KindSeed kOtherCredits[] = {
    {".Deposit-ATM", "", 'D', 5000, 80000, 1, 70},
    {".Deposit-Automatic", "Payroll", 'D', 130000, 290000, 1, 90},
    {".Deposit-ATM", "Perscription Refund", 'R', 500, 12000, 1, 25},
    {".Deposit-Counter", "", 'D', 10000, 150000, 1, 45},
    {".Adj- Credit(+)", "Credit Adjustment", 'J', 1, 5000, 1, 10},
    {".Deposit-Transfer", "Transfer", 'D', 10000, 150000, 5000, 30},
};

// The five categories every register starts with, then those of the
// payees and kinds above.
const Category kCategories[] = {
    {'A', "DB Adjustment"}, {'C', "Car"},          {'D', "Deposit"},  {'F', "Food"},
    {'H', "Housing"},       {'J', "CR Adjustment"}, {'M', "Medical"}, {'R', "Refunds"},
    {'S', "Service Chgs"},  {'T', "Taxes"},        {'U', "Utilities"}, {'W', "Withdrawals"},
};

constexpr char kDebitShares[] = "CFHMTUW";
constexpr char kCreditShares[] = "DJR";

constexpr int kFirstYear = 1988;
constexpr int kLastYear = 1992;

bool leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

int daysOfPeriod() {
  int days = 0;
  for (int year = kFirstYear; year <= kLastYear; ++year) days += leap(year) ? 366 : 365;
  return days;
}

void setDate(int dayOfPeriod, Item* item) {
  int year = kFirstYear;
  int month = 1;
  while (dayOfPeriod >= daysInMonth(year, month)) {
    dayOfPeriod -= daysInMonth(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  item->year = year;
  item->month = month;
  item->day = dayOfPeriod + 1;
}

template <typename Seed, std::size_t N>
const Seed& weighted(const Seed (&seeds)[N], Random& random) {
  int total = 0;
  for (const Seed& s : seeds) total += s.weight;
  int pick = random.below(total);
  for (const Seed& s : seeds) {
    if (pick < s.weight) return s;
    pick -= s.weight;
  }
  return seeds[N - 1];
}

// Checks and online payments take their share of a small register; in a
// large one they are thinned so that their ranges last the whole period.
Range pickRange(int items, Random& random, const Counter& checks, const Counter& online, const Counter& other) {
  const int checkShare = std::min(350, static_cast<int>(3900LL * 950 / items));
  const int onlineShare = std::min(90, static_cast<int>(2000LL * 950 / items));
  const int pick = random.below(1000);
  Range range = pick < checkShare ? Range::Check : pick < checkShare + onlineShare ? Range::Online : Range::Other;
  // A full range hands its items on; the three hold more than kMaxItems.
  if (range == Range::Check && checks.full()) range = Range::Other;
  if (range == Range::Online && online.full()) range = Range::Other;
  if (range == Range::Other && other.full()) range = online.full() ? Range::Check : Range::Online;
  return range;
}

void toPayee(Random& random, Range range, Item* item) {
  // The withdrawal window stores a payee typed as "misc..." or "cash" as
  // the kind texts ".Misc" and ".Cash".
  if (range == Range::Check && random.percent(3)) {
    const bool cash = random.percent(50);
    item->payee = cash ? ".Cash" : ".Misc";
    item->memo = cash ? "Cash" : "Miscellaneous";
    item->category = 'W';
    item->cents = random.cents(1000, 20000, 500);
    return;
  }
  const PayeeSeed* seed = &weighted(kPayees, random);
  while (range == Range::Online && !seed->online) seed = &weighted(kPayees, random);
  item->payee = seed->name;
  item->memo = random.percent(60) ? seed->description : "";
  item->category = seed->category;
  item->cents = random.cents(seed->low, seed->high, 1);
  item->tax = random.percent(seed->taxPercent);
}

// Money comes in more often when the balance runs low and less when it
// piles up, as in a household that keeps its account in funds.
void toOtherKind(Random& random, std::int64_t balanceCents, Item* item) {
  const int creditPercent = balanceCents < 200000 ? 45 : balanceCents > 1000000 ? 5 : 22;
  item->credit = random.percent(creditPercent);
  const KindSeed& kind = item->credit ? weighted(kOtherCredits, random) : weighted(kOtherDebits, random);
  item->payee = kind.payee;
  item->memo = kind.memo;
  item->category = kind.category;
  item->cents = random.cents(kind.low, kind.high, kind.step);
}

// Two or three shares of distinct categories, the item's own among them,
// each at least a cent, summing to the item's amount.
void split(Random& random, Item* item) {
  const std::string pool = item->credit ? kCreditShares : kDebitShares;
  std::string letters(1, item->category);
  const int parts = item->credit ? 2 : 2 + random.below(2);
  while (static_cast<int>(letters.size()) < parts) {
    const char letter = pool[static_cast<size_t>(random.below(static_cast<int>(pool.size())))];
    if (letters.find(letter) == std::string::npos) letters += letter;
  }
  std::sort(letters.begin(), letters.end());
  std::int64_t remaining = item->cents;
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::int64_t later = static_cast<std::int64_t>(letters.size() - i - 1);
    std::int64_t part = remaining;
    if (later > 0) part = std::clamp<std::int64_t>(remaining * (25 + random.below(51)) / 100, 1, remaining - later);
    item->splits.push_back(Share{letters[i], part});
    remaining -= part;
  }
  item->category = kSplitMarker;
}

}  // namespace

Plan MakePlan(char account, int items, std::uint64_t seed) {
  Plan plan;
  plan.account = account;
  plan.categories.assign(std::begin(kCategories), std::end(kCategories));
  Random random(seed);
  Counter checks{100, 4000};
  Counter online{4000, 6000};
  Counter other{6000, 32767};
  const int period = daysOfPeriod();
  std::map<std::string, std::int64_t> paid;
  plan.items.reserve(static_cast<size_t>(items));
  for (int i = 0; i < items; ++i) {
    Item item{};
    const Range range = pickRange(items, random, checks, online, other);
    Counter& counter = range == Range::Check ? checks : range == Range::Online ? online : other;
    item.number = static_cast<std::int16_t>(counter.next++);
    int day = static_cast<int>(static_cast<std::int64_t>(i) * period / items);
    if (range == Range::Other) {
      toOtherKind(random, plan.balanceCents, &item);
    } else {
      toPayee(random, range, &item);
      day = std::clamp(day + random.below(7) - 3, 0, period - 1);  // checks are dated as written
    }
    setDate(day, &item);
    const bool mayVoid = range != Range::Other || !item.credit;
    item.voided = random.percent(mayVoid ? (range == Range::Other ? 1 : 2) : 0);
    // Old items have mostly cleared; those of the last six weeks mostly not.
    item.cleared = !item.voided && random.percent(period - day > 42 ? 99 : 30);
    const bool splittable = item.cents >= 2000 && (range != Range::Other || item.credit) && item.payee != ".Cash" &&
                            item.payee != ".Misc";
    if (splittable && random.percent(item.credit ? 5 : 6)) split(random, &item);
    if (!item.voided) {
      plan.balanceCents += item.credit ? item.cents : -item.cents;
      if (item.payee[0] != '.') paid[item.payee] += item.cents;
    } else if (item.payee[0] != '.') {
      paid.try_emplace(item.payee, 0);
    }
    plan.items.push_back(std::move(item));
  }
  for (const auto& [name, cents] : paid) {
    const auto* seedOf = std::find_if(std::begin(kPayees), std::end(kPayees),
                                      [&](const PayeeSeed& s) { return name == s.name; });
    plan.payees.push_back(Payee{name, seedOf->description, seedOf->address, seedOf->city, seedOf->state,
                                seedOf->zipcode, seedOf->phone, cents});
  }
  plan.nextCheck = static_cast<std::int16_t>(checks.next);
  plan.nextOnline = static_cast<std::int16_t>(online.next);
  plan.nextRecord = static_cast<std::int16_t>(other.next);
  return plan;
}

std::string DateText(const Item& item) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", item.month, item.day, item.year - 1900);
  return text;
}

}  // namespace vgen
