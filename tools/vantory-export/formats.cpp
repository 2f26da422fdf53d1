// CSV and journal writers. The journal's texts are changed only where the
// format would read them otherwise: in a description ';' starts a comment
// and '|' splits payee from note, so they become ',' and '/'; in an
// account name ':' starts a subaccount and two spaces end the name, so ':'
// becomes '-' and blanks are collapsed; line breaks and other control
// characters become blanks everywhere.
#include "tools/vantory-export/formats.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace vexport {
namespace {

// --- CSV -------------------------------------------------------------------

void csvField(std::string* out, const std::string& raw) {
  const std::string value = ValidUtf8(raw);
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    *out += value;
    return;
  }
  *out += '"';
  for (char c : value) {
    if (c == '"') *out += '"';
    *out += c;
  }
  *out += '"';
}

void csvRow(std::string* out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *out += ',';
    csvField(out, fields[i]);
  }
  *out += "\r\n";
}

std::string letterText(char c) { return c == '\0' ? std::string() : std::string(1, c); }

std::string bit(bool b) { return b ? "1" : "0"; }

// --- journal ---------------------------------------------------------------

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string plain(const std::string& raw) {
  std::string text = ValidUtf8(raw);
  for (char& c : text) {
    if (isControl(static_cast<unsigned char>(c))) c = ' ';
  }
  return text;
}

std::string description(const std::string& payee) {
  std::string text = plain(payee);
  std::replace(text.begin(), text.end(), ';', ',');
  std::replace(text.begin(), text.end(), '|', '/');
  return text;
}

// One part of an account name: no ':', single blanks, none at the ends.
std::string accountPart(const std::string& raw) {
  std::string text = plain(raw);
  std::replace(text.begin(), text.end(), ':', '-');
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Each account's part of assets:checking:..., unique: names that would meet
// carry the identifier too.
std::map<char, std::string> accountParts(const Register& reg) {
  std::set<char> ids;
  for (const auto& [id, name] : reg.accountNames) ids.insert(id);
  for (const Item& item : reg.items) ids.insert(item.account);
  std::map<char, std::string> parts;
  std::map<std::string, int> uses;
  for (char id : ids) {
    auto it = reg.accountNames.find(id);
    std::string part = it == reg.accountNames.end() ? std::string() : accountPart(it->second);
    if (part.empty()) part = "account " + accountPart(letterText(id));
    parts[id] = part;
    ++uses[part];
  }
  for (auto& [id, part] : parts) {
    if (uses[part] > 1) part += " (" + accountPart(letterText(id)) + ")";
  }
  return parts;
}

std::string categoryPart(const Register& reg, char account, char letter) {
  if (letter == '\0') return "uncategorized";
  auto it = reg.categoryNames.find({account, letter});
  std::string part = it == reg.categoryNames.end() ? std::string() : accountPart(it->second);
  if (part.empty()) part = accountPart(letterText(letter));
  return part.empty() ? "uncategorized" : part;
}

struct Posting {
  std::string account;
  std::int64_t cents;
};

// The category side of an item: what each category took, signed as the
// category sees it (an expense up when the account goes down).
std::vector<Posting> categoryPostings(const Register& reg, const Item& item) {
  const std::string side = item.credit ? "income:" : "expenses:";
  if (item.category != kSplitMarker) {
    return {{side + categoryPart(reg, item.account, item.category), -item.signedCents()}};
  }
  std::vector<Posting> postings;
  std::int64_t spread = 0;
  for (const Split& split : item.splits) {
    postings.push_back({side + categoryPart(reg, item.account, split.category), -item.signedCents(split)});
    spread += split.cents;
  }
  // Splits that do not add up to the item still leave the account's total
  // right; the rest is shown apart.
  if (spread != item.cents || item.splits.empty()) {
    postings.push_back({side + "unsplit", -item.signedCents() + (item.credit ? spread : -spread)});
  }
  return postings;
}

void transaction(std::string* out, const Register& reg, const Item& item, const std::string& account) {
  const std::string date = IsoDate(item.date);
  *out += date.empty() ? "1900-01-01" : date;
  if (item.cleared) *out += " *";
  *out += " (" + std::to_string(item.number) + ")";
  const std::string payee = description(item.payee);
  if (!payee.empty()) *out += " " + payee;
  const std::string memo = plain(item.memo);
  if (!memo.empty()) *out += "  ; " + memo;
  *out += '\n';
  if (date.empty()) *out += "    ; nodate:\n";
  if (item.voided) *out += "    ; voided: " + FormatCents(item.signedCents()) + "\n";
  if (item.tax) *out += "    ; tax:\n";

  std::vector<Posting> postings{{"assets:checking:" + account, item.signedCents()}};
  for (Posting& p : categoryPostings(reg, item)) postings.push_back(std::move(p));
  size_t width = 0;
  for (const Posting& p : postings) width = std::max(width, p.account.size());
  for (const Posting& p : postings) {
    *out += "    " + p.account + std::string(width - p.account.size() + 2, ' ');
    *out += item.voided ? "0" : FormatCents(p.cents);
    *out += '\n';
  }
  *out += '\n';
}

}  // namespace

std::string ToCsv(const Register& reg) {
  std::string out;
  csvRow(&out, {"account", "number", "kind", "date", "payee", "memo", "category", "amount", "cleared", "voided",
                "tax"});
  for (const Item& item : reg.items) {
    const std::string account = letterText(item.account);
    const std::string number = std::to_string(item.number);
    const std::string date = IsoDate(item.date);
    const std::string category = item.category == kSplitMarker ? "SPLIT" : letterText(item.category);
    csvRow(&out, {account, number, "item", date, item.payee, item.memo, category, FormatCents(item.signedCents()),
                  bit(item.cleared), bit(item.voided), bit(item.tax)});
    for (const Split& split : item.splits) {
      csvRow(&out, {account, number, "split", date, item.payee, item.memo, letterText(split.category),
                    FormatCents(item.signedCents(split)), bit(item.cleared), bit(item.voided), bit(item.tax)});
    }
  }
  return out;
}

std::string ToJournal(const Register& reg) {
  const std::map<char, std::string> accounts = accountParts(reg);
  std::string out;
  for (const auto& [id, part] : accounts) out += "account assets:checking:" + part + "\n";
  if (!accounts.empty()) out += '\n';
  for (const Item& item : reg.items) transaction(&out, reg, item, accounts.at(item.account));
  return out;
}

std::string ValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t len = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xc2 && c <= 0xdf) {
      len = 2;
      min = 0x80;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3;
      min = 0x800;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4;
      min = 0x10000;
    }
    bool ok = len > 0 && i + len <= n;
    std::uint32_t code = len == 1 ? c : c & (0x7fu >> len);
    for (size_t k = 1; ok && k < len; ++k) {
      ok = (s[i + k] & 0xc0) == 0x80;
      code = (code << 6) | (s[i + k] & 0x3fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no
    // characters either.
    ok = ok && code >= min && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    if (ok) {
      out.append(text, i, len);
      i += len;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
  return out;
}

}  // namespace vexport
