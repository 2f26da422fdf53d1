/*
 * Parses and checks table layouts and holds one record's values in memory. Schema::parse turns
 * text of "name type" lines into FieldDefs through validIdentifier and parseFieldType, and
 * describe writes that format back. A RecordBuffer shares its Schema through a shared_ptr and
 * keeps one Value per field. Every typed get and put first goes through check, which tests the
 * 1-based field number and the field's type. blankRow sets the starting state, which clear
 * restores for a whole row and putBlank restores for one field.
 */
#include "platform/px/schema.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/px/dates.h"

namespace px {
namespace {

// Compares byte by byte through std::tolower. The cast to unsigned char keeps bytes above 127 from
// reaching tolower as negative values.
bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool validIdentifier(std::string_view name) {
  // A name has 1 to 64 characters, starts with a letter and holds only letters, digits and '_'. So
  // "Qty_2" passes, while "2Qty" and "Qty-2" fail.
  if (name.empty() || name.size() > 64) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// The type texts are "S"/"s", "$", "D"/"d", or 'A'/'a' followed by a decimal width. Width is 0 for
// every type but Alpha, and *out is written only on success.
Status parseFieldType(std::string_view text, FieldDef* out) {
  if (text == "S" || text == "s") {
    out->type = FieldType::Short;
    out->width = 0;
    return Status::Ok;
  }
  if (text == "$") {
    out->type = FieldType::Money;
    out->width = 0;
    return Status::Ok;
  }
  if (text == "D" || text == "d") {
    out->type = FieldType::Date;
    out->width = 0;
    return Status::Ok;
  }
  if (text.size() >= 2 && (text[0] == 'A' || text[0] == 'a')) {
    int width = 0;
    const char* first = text.data() + 1;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, width);
    // from_chars must use up the whole rest of the text and the width must be 1..255. "A25" gives
    // 25, while "A25x", "A0", "A256" and "A+5" all give BadFieldType.
    if (ec == std::errc() && ptr == last && width >= 1 && width <= 255) {
      out->type = FieldType::Alpha;
      out->width = width;
      return Status::Ok;
    }
  }
  return Status::BadFieldType;
}

int Schema::find(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    // The result is 1-based, so the third field gives 3. The first match wins, so of two names
    // that differ only in case, only the earlier can be found.
    if (equalNoCase(fields[i].name, name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool Schema::like(const Schema& other) const {
  // Names are not compared, only the count and the type and width at each position. Tables with
  // renamed fields therefore still count as like.
  if (fields.size() != other.fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type != other.fields[i].type || fields[i].width != other.fields[i].width) return false;
  }
  return true;
}

std::string Schema::describe() const {
  std::string out;
  for (const FieldDef& f : fields) {
    out += f.name;
    out += ' ';
    switch (f.type) {
      // The width is written after 'A', so the output parses back through parseFieldType.
      case FieldType::Alpha: out += 'A' + std::to_string(f.width); break;
      case FieldType::Short: out += 'S'; break;
      case FieldType::Money: out += '$'; break;
      case FieldType::Date: out += 'D'; break;
    }
    out += '\n';
  }
  return out;
}

// Parses into a local Schema, so *out is replaced only when the whole text is valid. Any bad line,
// an empty field list, or keyFields outside 0..field count gives Corrupt.
Status Schema::parse(const std::string& text, int keyFields, Schema* out) {
  Schema schema;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto blank = line.find(' ');
    if (blank == std::string::npos) return Status::Corrupt;
    FieldDef field;
    field.name = line.substr(0, blank);
    // Everything after the first blank is the type. "Name  A10", with two blanks, yields the type
    // " A10", which is rejected.
    if (!validIdentifier(field.name) || parseFieldType(line.substr(blank + 1), &field) != Status::Ok) {
      return Status::Corrupt;
    }
    schema.fields.push_back(std::move(field));
  }
  if (schema.fields.empty() || keyFields < 0 || keyFields > static_cast<int>(schema.fields.size())) {
    return Status::Corrupt;
  }
  schema.keyFields = keyFields;
  *out = std::move(schema);
  return Status::Ok;
}

void blankRow(const Schema& schema, Row* row) {
  // resize keeps existing values, so every entry is reset field by field. Alpha fields start as
  // empty Text and all others as Blank, which is the rule Value states.
  row->resize(schema.fields.size());
  for (size_t i = 0; i < schema.fields.size(); ++i) {
    Value& v = (*row)[i];
    v.s.clear();
    v.i = 0;
    v.d = 0;
    v.kind = schema.fields[i].type == FieldType::Alpha ? Value::Kind::Text : Value::Kind::Blank;
  }
}

// The buffer starts blank. schema_ must not be null, because clear dereferences it.
RecordBuffer::RecordBuffer(std::shared_ptr<const Schema> schema) : schema_(std::move(schema)) { clear(); }

void RecordBuffer::clear() { blankRow(*schema_, &values_); }

Status RecordBuffer::copyFrom(const RecordBuffer& other) {
  // Only layouts are compared, so values copy across buffers of different tables whose layouts are
  // like.
  if (!schema_->like(*other.schema_)) return Status::BufferMismatch;
  values_ = other.values_;
  return Status::Ok;
}

Status RecordBuffer::check(int field, FieldType type) const {
  // With 3 fields, numbers 1..3 pass and 0 or 4 give BadFieldHandle. The type is checked before
  // any pointer argument, so a wrong type reports TypeMismatch even when the pointer is null.
  if (field < 1 || field > static_cast<int>(values_.size())) return Status::BadFieldHandle;
  if (schema_->fields[static_cast<size_t>(field - 1)].type != type) return Status::TypeMismatch;
  return Status::Ok;
}

Status RecordBuffer::getAlpha(int field, int bufSize, char* dest) const {
  if (Status st = check(field, FieldType::Alpha); st != Status::Ok) return st;
  if (dest == nullptr || bufSize < 1) return Status::BadParameter;
  const std::string& s = values_[static_cast<size_t>(field - 1)].s;
  // At most bufSize-1 bytes are copied so the NUL always fits. A 10-byte text with bufSize 4 gives
  // 3 bytes, bufSize 1 gives "", and the cut is silent with Ok.
  const size_t n = std::min(s.size(), static_cast<size_t>(bufSize - 1));
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
  return Status::Ok;
}

Status RecordBuffer::getShort(int field, std::int16_t* value) const {
  if (Status st = check(field, FieldType::Short); st != Status::Ok) return st;
  if (value == nullptr) return Status::BadParameter;
  const Value& v = values_[static_cast<size_t>(field - 1)];
  *value = v.kind == Value::Kind::Int ? static_cast<std::int16_t>(v.i) : 0;
  return Status::Ok;
}

Status RecordBuffer::getMoney(int field, double* value) const {
  if (Status st = check(field, FieldType::Money); st != Status::Ok) return st;
  if (value == nullptr) return Status::BadParameter;
  const Value& v = values_[static_cast<size_t>(field - 1)];
  *value = v.kind == Value::Kind::Real ? v.d : 0.0;
  return Status::Ok;
}

Status RecordBuffer::getDate(int field, std::int32_t* value) const {
  if (Status st = check(field, FieldType::Date); st != Status::Ok) return st;
  if (value == nullptr) return Status::BadParameter;
  const Value& v = values_[static_cast<size_t>(field - 1)];
  *value = v.kind == Value::Kind::Int && validDay(static_cast<std::int32_t>(v.i)) ? static_cast<std::int32_t>(v.i)
                                                                                   : kBlankDate;
  return Status::Ok;
}

Status RecordBuffer::putAlpha(int field, std::string_view value) {
  if (Status st = check(field, FieldType::Alpha); st != Status::Ok) return st;
  const size_t width = static_cast<size_t>(schema_->fields[static_cast<size_t>(field - 1)].width);
  // A text ends at its first NUL, as a C string would.
  value = value.substr(0, std::min(value.size(), value.find('\0')));
  Value& v = values_[static_cast<size_t>(field - 1)];
  v.kind = Value::Kind::Text;
  // The field is written even when the text is too long. Width 5 and "abcdefg" store "abcde" and
  // return TextTooLong, so the buffer changes despite the non-Ok status.
  v.s.assign(value.substr(0, width));
  return value.size() > width ? Status::TextTooLong : Status::Ok;
}

Status RecordBuffer::putShort(int field, std::int16_t value) {
  if (Status st = check(field, FieldType::Short); st != Status::Ok) return st;
  Value& v = values_[static_cast<size_t>(field - 1)];
  v.kind = Value::Kind::Int;
  v.i = value;
  return Status::Ok;
}

Status RecordBuffer::putMoney(int field, double value) {
  if (Status st = check(field, FieldType::Money); st != Status::Ok) return st;
  // NaN and infinities are refused, and the field keeps its old value.
  if (!std::isfinite(value)) return Status::BadParameter;
  Value& v = values_[static_cast<size_t>(field - 1)];
  v.kind = Value::Kind::Real;
  v.d = value;
  return Status::Ok;
}

Status RecordBuffer::putDate(int field, std::int32_t value) {
  if (Status st = check(field, FieldType::Date); st != Status::Ok) return st;
  // kBlankDate blanks the field instead of storing a number. Any other day that validDay rejects
  // gives BadDate and leaves the field unchanged.
  if (value == kBlankDate) return putBlank(field);
  if (!validDay(value)) return Status::BadDate;
  Value& v = values_[static_cast<size_t>(field - 1)];
  v.kind = Value::Kind::Int;
  v.i = value;
  return Status::Ok;
}

Status RecordBuffer::putBlank(int field) {
  // Works on every field type, with no type check. Only kind and s are reset, and the old i and d
  // stay behind; blank() and the getters look at kind first.
  if (field < 1 || field > static_cast<int>(values_.size())) return Status::BadFieldHandle;
  Value& v = values_[static_cast<size_t>(field - 1)];
  const bool alpha = schema_->fields[static_cast<size_t>(field - 1)].type == FieldType::Alpha;
  v.kind = alpha ? Value::Kind::Text : Value::Kind::Blank;
  v.s.clear();
  return Status::Ok;
}

Status RecordBuffer::isBlank(int field, bool* blank) const {
  if (field < 1 || field > static_cast<int>(values_.size())) return Status::BadFieldHandle;
  if (blank == nullptr) return Status::BadParameter;
  *blank = values_[static_cast<size_t>(field - 1)].blank();
  return Status::Ok;
}

}  // namespace px
