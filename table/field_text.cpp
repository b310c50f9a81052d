/*
 * Works out what stored field bytes mean and writes them as text for exports and screens. The
 * readers of dates, logicals and numbers need only the raw bytes, while the memo and typed
 * functions fetch a field of the current record from the table. TypedFieldValue sorts a value by
 * its field kind into a form plus text, and TypedScreenText turns that result into what a screen
 * shows. The older field types come back as untyped, which leaves them to the caller's own path.
 */
#include "table/field_text.h"

#include <cmath>

#include "table/dates.h"
#include "table/field_types.h"
#include "table/memo_lines.h"

namespace table {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ByteSet SpecialBytes(std::string_view also) {
  ByteSet set{};
  for (int b = 0; b < 256; ++b) set[static_cast<size_t>(b)] = b < 0x20 || b > 0x7E;
  // The cast matters where char is signed: a byte above 7Fh would otherwise become a negative
  // index.
  for (char c : also) set[static_cast<uint8_t>(c)] = true;
  return set;
}

// Only the blank (20h) counts; tabs and zero bytes stay.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view WithoutBlanks(std::string_view text) {
  text = WithoutTrailingBlanks(text);
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

// Takes a quick path for eight digits followed by nothing but blanks, and falls back to
// TextToDayNumber for other forms. Exactly ten characters are written, with no terminating zero,
// and `iso` is left alone unless the result is kValid.
StoredDate ReadStoredDate(std::string_view raw, char iso[10]) {
  if (WithoutBlanks(raw).empty()) return StoredDate::kBlank;
  bool plain = raw.size() >= 8;
  for (size_t i = 0; plain && i < 8; ++i) plain = IsDigit(raw[i]);
  for (size_t i = 8; plain && i < raw.size(); ++i) plain = raw[i] == ' ';
  auto number = [&](size_t at, size_t n) {
    int value = 0;
    for (size_t i = at; i < at + n; ++i) value = value * 10 + (raw[i] - '0');
    return value;
  };
  // Declared outside the block below because `digits` may still view it after that block ends.
  std::string stored;
  std::string_view digits = raw;
  // The order of the test matters: `number` does no checking of its own and may run only once the
  // first eight characters are known to be digits.
  if (!plain || !ValidDate(number(4, 2), number(6, 2), number(0, 4))) {
    // Other writers' forms that the date reader still takes (blanks inside
    // the parts, MM/DD/YY).
    const int32_t day = TextToDayNumber(raw);
    if (day == kNoDate) return StoredDate::kInvalid;
    stored = DayNumberToDbf(day);
    // DayNumberToDbf gives blanks for a date it cannot write in eight digits; these must not be
    // taken for digits.
    if (stored == kNoDateStored) return StoredDate::kInvalid;
    digits = stored;
  }
  iso[0] = digits[0], iso[1] = digits[1], iso[2] = digits[2], iso[3] = digits[3], iso[4] = '-';
  iso[5] = digits[4], iso[6] = digits[5], iso[7] = '-', iso[8] = digits[6], iso[9] = digits[7];
  return StoredDate::kValid;
}

StoredLogical ReadStoredLogical(std::string_view raw) {
  // Only the first byte counts; an empty field is read as "?", which is unknown.
  const char c = raw.empty() ? '?' : raw[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return StoredLogical::kTrue;
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return StoredLogical::kFalse;
  return StoredLogical::kUnknown;
}

// Accepts "-.5", "5." and "1E+3"; refuses ".", "1E" and "1 2". A scan that stops early leaves `i`
// short of the end, which is how inner blanks and stray characters are caught.
bool IsStoredNumber(std::string_view text) {
  text = WithoutBlanks(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Counts the digits on both sides of the point together, so either side may be empty but not
  // both.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponent_digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == text.size();
}

// The text must have passed IsStoredNumber; in particular it must not be blank, as its first
// character is read without a check. "+007.50E2" comes out as "7.50E2" and "-.5" as "-0.5".
void AppendJsonNumber(std::string& out, std::string_view number) {
  number = WithoutBlanks(number);
  // Most stored numbers are JSON numbers already: no "+", a digit before
  // and after the point, no leading zero.
  {
    size_t at = number[0] == '-' ? 1 : 0;
    const size_t point = number.find('.');
    // A leading zero is fine only alone or before the point: "0" and "0.5" are copied as they are,
    // "007" is not. A "+" fails the first digit test.
    const bool json = at < number.size() && IsDigit(number[at]) &&
                      (number[at] != '0' || at + 1 == number.size() || number[at + 1] == '.') &&
                      (point == std::string_view::npos ||
                       (point + 1 < number.size() && IsDigit(number[point + 1])));
    if (json) {
      out.append(number);
      return;
    }
  }
  size_t i = 0;
  if (number[i] == '+') {
    ++i;
  } else if (number[i] == '-') {
    out += '-';
    ++i;
  }
  // Whole part: leading zeros dropped, "0" when none is left.
  size_t whole = i;
  while (i < number.size() && IsDigit(number[i])) ++i;
  // Stops one short of the end of the whole part, so "000" keeps its last zero.
  size_t first = whole;
  while (first + 1 < i && number[first] == '0') ++first;
  if (first == i) {
    out += '0';
  } else {
    out.append(number.data() + first, i - first);
  }
  if (i < number.size() && number[i] == '.') {
    size_t point = i++;
    while (i < number.size() && IsDigit(number[i])) ++i;
    // A point with no digits after it is left out: "5." becomes "5".
    if (i > point + 1) out.append(number.data() + point, i - point);
  }
  out.append(number.data() + i, number.size() - i);  // the exponent, as stored
}

std::string MemoExportText(TableFile& table, int field) {
  std::string stored = table.StoredMemoText(table.FieldGetN(field));
  if (stored.empty()) return stored;
  std::string text;
  // Collects one line in the table's code page; it is converted to UTF-8 only when the line is
  // complete.
  std::string line;
  bool had_line_end = false;
  MemoByteReader reader(table.code_page());
  auto take = [&](MemoByteReader::Meaning meaning, uint8_t b) {
    switch (meaning) {
      case MemoByteReader::Meaning::kCharacter:
        line += static_cast<char>(b);
        break;
      case MemoByteReader::Meaning::kSoftLineEnd:
        if (SoftEndStandsForBlank(table.code_page(), line)) line += ' ';
        break;
      case MemoByteReader::Meaning::kHardLineEnd:
        // The line feed goes in front of every line but the first. "A", two hard ends and "B" give
        // "A", an empty line and "B", while "A" and one hard end give just "A".
        if (had_line_end) text += '\n';
        table.code_page().AppendUtf8(text, line);
        line.clear();
        had_line_end = true;
        break;
    }
  };
  for (char c : stored) reader.Feed(static_cast<uint8_t>(c), take);
  // Must come before the test of the last line, since it may still pass bytes or line ends to
  // `take`.
  reader.Finish(take);
  // The line after the last line end, unless it is empty.
  if (!line.empty() || !had_line_end) {
    if (had_line_end) text += '\n';
    table.code_page().AppendUtf8(text, line);
  }
  return text;
}

// The kinds that give false must match those for which TypedFieldValue returns an untyped value;
// change both together. A kind not listed here counts as typed.
bool HasTypedValue(const TableFile& table, int field) {
  const FieldInfo& info = table.Field(field);
  if (info.null_bit >= 0) return true;
  switch (KindOf(info.type, table.header().dialect)) {
    case FieldKind::kCharacter:
    case FieldKind::kNumber:
    case FieldKind::kDate:
    case FieldKind::kLogical:
    case FieldKind::kMemo:
    case FieldKind::kUnknown:
      return false;
    default:
      return true;
  }
}

TypedValue TypedFieldValue(TableFile& table, int field) {
  using Form = TypedValue::Form;
  const FieldInfo& info = table.Field(field);
  const Dialect dialect = table.header().dialect;
  const FieldKind kind = KindOf(info.type, dialect);
  // Tested before the bytes are looked at, because a null field has no value whatever its bytes
  // hold.
  if (info.null_bit >= 0 && table.FieldIsNull(field)) return {Form::kNull, ""};
  const std::string_view raw = table.RawField(field);
  auto invalid = [&] { return TypedValue{Form::kInvalid, std::string(raw)}; };
  switch (kind) {
    case FieldKind::kCharacter:
    case FieldKind::kNumber:
    case FieldKind::kDate:
    case FieldKind::kLogical:
    case FieldKind::kMemo:
    case FieldKind::kUnknown:
      return {};
    case FieldKind::kInteger: {
      // Blanks mean no value and must be caught before decoding: four of them would read as
      // 538976288 in little-endian order.
      if (WithoutBlanks(raw).empty()) return {Form::kNull, ""};
      std::optional<int32_t> value = DecodeInteger(raw, dialect);
      if (!value) return invalid();
      return {Form::kNumber, std::to_string(*value)};
    }
    case FieldKind::kDouble: {
      if (WithoutBlanks(raw).empty()) return {Form::kNull, ""};
      std::optional<double> value = DecodeDouble(raw, dialect);
      if (!value) return invalid();
      if (!std::isfinite(*value)) return {Form::kInvalid, DoubleText(*value)};
      return {Form::kNumber, DoubleText(*value)};
    }
    case FieldKind::kCurrency: {
      if (WithoutBlanks(raw).empty()) return {Form::kNull, ""};
      std::optional<int64_t> value = DecodeCurrency(raw);
      if (!value) return invalid();
      return {Form::kNumber, CurrencyText(*value)};
    }
    case FieldKind::kDateTime: {
      std::optional<DateTime> value = DecodeDateTime(raw, dialect);
      if (!value) return invalid();
      // Day 0 is the mark for no value, which DecodeDateTime gives for all blanks or all zeros.
      if (value->day == 0) return {Form::kNull, ""};
      // An empty text means that the day or the time of day is out of range, so the stored bytes
      // are handed back as invalid.
      std::string text = DateTimeText(*value);
      if (text.empty()) return invalid();
      return {Form::kDateTime, std::move(text)};
    }
    case FieldKind::kVarCharacter:
      // Trailing blanks are dropped from character data only; the binary kinds below keep each
      // byte, as a blank may be data there.
      return {Form::kText, std::string(WithoutTrailingBlanks(table.FieldValueBytes(field)))};
    case FieldKind::kVarBinary:
      return {Form::kBytes, std::string(table.FieldValueBytes(field))};
    case FieldKind::kNullFlags:
      return {Form::kBytes, std::string(raw)};
    case FieldKind::kBinaryMemo: {
      std::string bytes = table.StoredMemoText(table.FieldGetN(field));
      if (bytes.empty()) return {Form::kNull, ""};
      return {Form::kBytes, std::move(bytes)};
    }
  }
  // The switch has no default, so a kind without a case of its own would end up here as untyped.
  return {};
}

std::optional<std::string> TypedScreenText(TableFile& table, int field) {
  using Form = TypedValue::Form;
  TypedValue value = TypedFieldValue(table, field);
  switch (value.form) {
    case Form::kUntyped:
      return std::nullopt;
    case Form::kNull:
      return std::string();
    case Form::kNumber:
    case Form::kDateTime:
    case Form::kText:
      return std::move(value.text);
    case Form::kBytes:
    case Form::kInvalid:
      return "(binary, " + std::to_string(value.text.size()) +
             (value.text.size() == 1 ? " byte)" : " bytes)");
  }
  return std::nullopt;
}

}  // namespace table
