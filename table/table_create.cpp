/*
 * Turns the text of a field list into a new table on disk. CreateTable drives the work:
 * ParseFieldList splits the list at its outer commas, ParseField reads each piece, and CheckFields
 * applies the limits on names, lengths and record size. Only then are the file names tested, the
 * header encoded and the files written, so a refused list leaves the disk untouched. Grammar and
 * limits are apart so that CheckFields can also judge fields that did not come from a list.
 */
#include "table/table_create.h"

#include <algorithm>
#include <set>

#include "table/byte_order.h"
#include "table/table_format.h"
#include "table/text_helpers.h"

namespace table {
namespace {

// The field types a list may name and their lengths.
struct TypeRule {
  char type;
  int fixed_length;  // 0: the list gives it
  // For a fixed-length type this equals fixed_length, so the range test in CheckFields agrees with
  // the exact one.
  int max_length;
  bool decimals;  // may the list give decimals
};

// clang-format off
constexpr TypeRule kTypeRules[] = {
    //  type  fixed  max                   decimals
    {'C',   0,     kMaxCharacterLength,  false},
    {'N',   0,     kMaxNumericLength,    true},
    {'D',   8,     8,                    false},
    {'L',   1,     1,                    false},
    {'M',   10,    10,                   false},
};
// clang-format on

const TypeRule* RuleOf(char type) {
  // The match is exact: ParseField upper-cases the letter first, while CheckFields passes the type
  // as it stands, so a lower-case 'c' is refused there.
  for (const TypeRule& rule : kTypeRules)
    if (rule.type == type) return &rule;
  return nullptr;
}

platform::Status Bad(const std::string& text) {
  return platform::Status::InvalidArgument(text, kErrorFieldList);
}

// Plain ASCII ranges, independent of the locale: an accented letter is not accepted in a name.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that text. Only blanks and
// tabs go; a line break stays and counts as part of the text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number of at most 4 digits, or -1.
int SmallNumber(std::string_view text) {
  text = Trimmed(text);
  // Four digits keep the value at 9999 or less, so the sum below cannot overflow. Leading zeros
  // count as digits: "0010" gives 10, "00010" gives -1.
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One "NAME T(len,dec)" of the list.
platform::Status ParseField(std::string_view spec, FieldInfo* field) {
  spec = Trimmed(spec);
  // The name runs to the first blank or tab, whatever it holds: "AMOUNT N(10,2)" gives AMOUNT and
  // "N(10,2)", but "A(5)" is all name and fails for want of a type. Odd characters in a name are
  // left for CheckFields.
  size_t name_end = 0;
  while (name_end < spec.size() && spec[name_end] != ' ' && spec[name_end] != '\t') ++name_end;
  field->name = UpperCase(spec.substr(0, name_end));
  std::string_view rest = Trimmed(spec.substr(name_end));
  if (field->name.empty()) return Bad("empty field in the field list");
  if (rest.empty()) return Bad("field " + field->name + " has no type");
  field->type = static_cast<char>(UpperCase(rest.substr(0, 1))[0]);
  rest = Trimmed(rest.substr(1));
  const TypeRule* rule = RuleOf(field->type);
  if (rule == nullptr)
    return Bad("field " + field->name + ": type " + std::string(1, field->type) +
               " is none of C, N, D, L, M");
  // Already the final length for D, L and M; for C and N it is 0 until the parentheses are read.
  field->length = rule->fixed_length;
  field->decimals = 0;
  if (rest.empty()) {
    if (rule->fixed_length == 0)
      return Bad("field " + field->name + ": type " + std::string(1, rule->type) +
                 " needs a length, as in " + std::string(1, rule->type) + "(10)");
    return platform::Status::Ok();
  }
  if (rest.front() != '(' || rest.back() != ')')
    return Bad("field " + field->name + ": \"" + std::string(rest) + "\" is not a (length)");
  // Even the right length is refused here, so "D(8)" fails just as "D(9)" does.
  if (rule->fixed_length != 0)
    return Bad("field " + field->name + ": type " + std::string(1, rule->type) +
               " has a fixed length of " + std::to_string(rule->fixed_length));
  // The first and last characters were found to be different ones, so there are at least two and
  // the subtraction cannot wrap.
  std::string_view inside = rest.substr(1, rest.size() - 2);
  const size_t comma = inside.find(',');
  // Without a comma, npos makes substr take the whole text. A bad length stays -1 until the
  // decimals are judged, so "C(x,1)" is refused for its decimals, not for its length.
  field->length = SmallNumber(inside.substr(0, comma));
  if (comma != std::string_view::npos) {
    if (!rule->decimals)
      return Bad("field " + field->name + ": type " + std::string(1, rule->type) +
                 " takes no decimals");
    // Takes what follows the first comma, so in "N(10,2,1)" the text "2,1" is refused as not a
    // number.
    field->decimals = SmallNumber(inside.substr(comma + 1));
    if (field->decimals < 0)
      return Bad("field " + field->name + ": decimals \"" +
                 std::string(Trimmed(inside.substr(comma + 1))) + "\" are not a number");
  }
  if (field->length < 0)
    return Bad("field " + field->name + ": length \"" +
               std::string(Trimmed(inside.substr(0, comma))) + "\" is not a number");
  return platform::Status::Ok();
}

}  // namespace

platform::Status CheckFields(const std::vector<FieldInfo>& fields) {
  if (fields.empty()) return Bad("a table needs at least one field");
  if (fields.size() > static_cast<size_t>(kMaxFields))
    return Bad(std::to_string(fields.size()) + " fields, more than " + std::to_string(kMaxFields));
  std::set<std::string> names;
  // Starts at 1 for the deletion flag: sixteen C(254) fields make 1 + 16 * 254 = 4065. With at
  // most 128 fields of at most 254 bytes the sum stays far from overflow.
  int record_length = 1;
  for (const FieldInfo& field : fields) {
    const std::string& name = field.name;
    if (name.size() > static_cast<size_t>(kMaxFieldNameLength))
      return Bad("field name " + name + " is longer than " + std::to_string(kMaxFieldNameLength) +
                 " characters");
    // An empty name is caught here too, since name[0] of an empty string is the null character.
    if (!IsLetter(name[0])) return Bad("field name " + name + " does not start with a letter");
    for (char c : name)
      if (!IsLetter(c) && !IsDigit(c) && c != '_')
        return Bad("field name " + name + " has a character other than letters, digits and _");
    // Compared in upper case, because names that did not pass through ParseField may still be in
    // mixed case.
    if (!names.insert(UpperCase(name)).second) return Bad("field name " + name + " appears twice");
    const TypeRule* rule = RuleOf(field.type);
    if (rule == nullptr)
      return Bad("field " + name + ": type " + std::string(1, field.type) +
                 " is none of C, N, D, L, M");
    if (rule->fixed_length != 0 && field.length != rule->fixed_length)
      return Bad("field " + name + ": type " + std::string(1, rule->type) +
                 " has a fixed length of " + std::to_string(rule->fixed_length));
    if (field.length < 1 || field.length > rule->max_length)
      return Bad("field " + name + ": length " + std::to_string(field.length) +
                 " is out of range 1-" + std::to_string(rule->max_length));
    // Two characters are kept for the point and a digit before it: N(5,4) fails as 4 > 3. The
    // clamp keeps the text sensible for short fields, where N(1,1) would otherwise report "at most
    // -1".
    if (field.decimals != 0 &&
        (field.decimals > kMaxNumericDecimals || field.decimals > field.length - 2))
      return Bad("field " + name + ": " + std::to_string(field.decimals) + " decimals in " +
                 std::to_string(field.length) + " characters (at most " +
                 std::to_string(std::clamp(field.length - 2, 0, kMaxNumericDecimals)) + ")");
    record_length += field.length;
  }
  if (record_length > kMaxRecordLength)
    return Bad("records of " + std::to_string(record_length) + " bytes, more than " +
               std::to_string(kMaxRecordLength));
  return platform::Status::Ok();
}

platform::StatusOr<std::vector<FieldInfo>> ParseFieldList(std::string_view list) {
  std::vector<FieldInfo> fields;
  int offset = 1;
  // Commas inside a "(10,2)" do not end a field.
  size_t start = 0;
  int depth = 0;
  // Runs one step past the end, so that the end closes the last field as a comma would; the size
  // tests keep list[i] in range. An empty list or a trailing comma thus yields an empty field,
  // which ParseField refuses.
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '(') ++depth;
    if (i < list.size() && list[i] == ')') --depth;
    // An unclosed "(" swallows the rest of the list, and ParseField then refuses that piece as not
    // a (length).
    if (i < list.size() && (list[i] != ',' || depth > 0)) continue;
    FieldInfo field;
    if (platform::Status status = ParseField(list.substr(start, i - start), &field); !status.ok())
      return status;
    // Offsets count from the deletion flag at 0: after NAME C(20) at 1 the next field is at 21.
    field.offset = offset;
    offset += field.length;
    fields.push_back(field);
    start = i + 1;
  }
  if (platform::Status status = CheckFields(fields); !status.ok()) return status;
  return fields;
}

// Expects fields that passed CheckFields: their limits are what make the narrowing casts below
// lossless.
std::vector<uint8_t> EncodeNewHeader(const std::vector<FieldInfo>& fields, uint32_t count,
                                     platform::Date date) {
  // Five fields give 32 + 5 * 32 + 1 = 193; the last byte is the end mark. Bytes not set below
  // stay zero.
  const size_t header_length = kTableHeaderSize + kDescriptorSize * fields.size() + 1;
  std::vector<uint8_t> out(header_length, 0);
  int record_length = 1;
  bool memo = false;
  for (const FieldInfo& field : fields) {
    record_length += field.length;
    memo = memo || field.type == 'M';
  }
  // The year must fit one byte counted from 1900, so it is held within 1900-2155.
  const int year = std::clamp(date.year, 1900, 1900 + 255);
  EncodeHeaderUpdate(memo ? kVersionWithMemo : kVersionNoMemo, year, date.month, date.day, count,
                     out.data());
  PutLE16(&out[kHeaderLengthOffset], static_cast<uint16_t>(header_length));
  PutLE16(&out[kRecordLengthOffset], static_cast<uint16_t>(record_length));
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = &out[kTableHeaderSize + i * kDescriptorSize];
    TextToFixed(fields[i].name, d, kFieldNameSize);
    d[kTypeOffset] = static_cast<uint8_t>(fields[i].type);
    d[kFieldLengthOffset] = static_cast<uint8_t>(fields[i].length);
    d[kDecimalsOffset] = static_cast<uint8_t>(fields[i].decimals);
  }
  out[header_length - 1] = kDescriptorEnd;
  return out;
}

namespace {

platform::Status WriteNewFile(platform::FileSystem& files, const std::string& path,
                              const std::vector<uint8_t>& bytes) {
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kCreateExclusive);
  // Nothing is removed here: when the exclusive open fails, the file at this path may belong to
  // someone else.
  if (!file.ok()) return platform::Status::IoError(path, file.status().number());
  platform::Status status = (*file)->WriteAt(0, bytes.data(), bytes.size());
  if (status.ok()) status = (*file)->Sync();
  // Closed even after a failed write, and before the removal; its own error counts only when
  // nothing failed earlier, so the first cause is the one reported.
  platform::Status closed = (*file)->Close();
  if (status.ok()) status = closed;
  if (!status.ok()) {
    (void)files.Remove(path);
    return platform::Status::IoError(path, status.number());
  }
  return platform::Status::Ok();
}

// Only the last part of the path counts: "dir.d/club" has no extension.
bool HasExtension(const std::string& path) {
  return platform::BaseName(path).find('.') != std::string::npos;
}

}  // namespace

std::string MemoPathFor(const std::string& table_path) {
  const std::string base = platform::BaseName(table_path);
  if (base.size() >= 4 && UpperCase(std::string_view(base).substr(base.size() - 4)) == ".DBF") {
    std::string memo = table_path;
    memo.back() = memo.back() == 'f' ? 't' : 'T';
    return memo;
  }
  const size_t dot = base.rfind('.');
  // Cuts at the last dot of the base name, so a dot in a directory is left alone: for
  // "t/club.dat", 10 - 8 + 4 = 6 keeps "t/club".
  const size_t keep =
      table_path.size() - base.size() + (dot == std::string::npos ? base.size() : dot);
  return table_path.substr(0, keep) + ".DBT";
}

// *made is set only on success. Both names are tested before either file is written, so an
// existing memo file stops the table as well.
platform::Status CreateTable(platform::FileSystem& files, platform::Clock& clock,
                             const std::string& path, std::string_view list, std::string* made) {
  platform::StatusOr<std::vector<FieldInfo>> fields = ParseFieldList(list);
  if (!fields.ok()) return fields.status();
  std::string table_path = HasExtension(path) ? path : path + ".DBF";
  bool memo = false;
  for (const FieldInfo& field : *fields) memo = memo || field.type == 'M';
  const std::string memo_path = MemoPathFor(table_path);
  for (const std::string& name : {table_path, memo_path}) {
    // Without a memo field, a memo file that happens to lie beside the name is no obstacle.
    if (name != table_path && !memo) continue;
    std::optional<std::string> found = platform::FindNoCase(files, name);
    if (found || files.Exists(name))
      return platform::Status::IoError(found ? *found : name, platform::kIoFileExists);
  }
  std::vector<uint8_t> bytes = EncodeNewHeader(*fields, 0, clock.Today());
  bytes.push_back(kEndOfFile);
  // The exclusive open inside still refuses a file that appeared after the test above.
  if (platform::Status status = WriteNewFile(files, table_path, bytes); !status.ok()) return status;
  if (memo) {
    std::vector<uint8_t> block(kMemoBlockSize);
    // The header takes block 0 of a dBase III memo file, so the next free block is 1.
    EncodeMemoHeader(1, block.data());
    if (platform::Status status = WriteNewFile(files, memo_path, block); !status.ok()) {
      (void)files.Remove(table_path);
      // The table just written is taken away again, so that no table with memo fields is left
      // without its memo file.
      return status;
    }
  }
  *made = table_path;
  return platform::Status::Ok();
}

}  // namespace table
