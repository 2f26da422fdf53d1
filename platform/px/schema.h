// Table layouts, field values and record buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/px/status.h"

namespace px {

enum class FieldType : std::uint8_t { Alpha, Short, Money, Date };

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Alpha;
  int width = 0;  // bytes, for Alpha fields only
};

// A table's fields and key. keyFields 0: unkeyed, records in the order added.
struct Schema {
  std::vector<FieldDef> fields;
  int keyFields = 0;

  // Field number, 1-based, of a name (compared without regard to case); 0 if none.
  int find(std::string_view name) const;
  // Same field count, types and widths: buffers of like tables mix.
  bool like(const Schema& other) const;
  // The type texts "A25", "S", "$", "D", one a line as name and type.
  std::string describe() const;
  static Status parse(const std::string& text, int keyFields, Schema* out);
};

Status parseFieldType(std::string_view text, FieldDef* out);
bool validIdentifier(std::string_view name);

// One field's value. Alpha values are always Text (blank = empty); the other
// types are Blank or hold their number.
struct Value {
  enum class Kind : std::uint8_t { Blank, Int, Real, Text };
  Kind kind = Kind::Blank;
  std::int64_t i = 0;
  double d = 0;
  std::string s;

  bool blank() const { return kind == Kind::Blank || (kind == Kind::Text && s.empty()); }
};

using Row = std::vector<Value>;

void blankRow(const Schema& schema, Row* row);

// A record buffer: the values of one record of a table of a given layout.
class RecordBuffer {
 public:
  explicit RecordBuffer(std::shared_ptr<const Schema> schema);

  const std::shared_ptr<const Schema>& schema() const { return schema_; }
  Row& values() { return values_; }
  const Row& values() const { return values_; }

  void clear();
  Status copyFrom(const RecordBuffer& other);

  // Field numbers are 1-based. Text longer than its field is cut to the
  // field's width and reported with TextTooLong.
  Status getAlpha(int field, int bufSize, char* dest) const;
  Status getShort(int field, std::int16_t* value) const;
  Status getMoney(int field, double* value) const;
  Status getDate(int field, std::int32_t* value) const;
  Status putAlpha(int field, std::string_view value);
  Status putShort(int field, std::int16_t value);
  Status putMoney(int field, double value);
  Status putDate(int field, std::int32_t value);
  Status putBlank(int field);
  Status isBlank(int field, bool* blank) const;

 private:
  Status check(int field, FieldType type) const;

  std::shared_ptr<const Schema> schema_;
  Row values_;
};

}  // namespace px
