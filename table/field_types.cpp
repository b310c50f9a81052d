/*
 * Converts between the stored bytes of binary field types, their values and their texts. The
 * Decode and Encode functions pick the byte layout by dialect, the Text functions write values for
 * output, and the Parse functions read typed text back, giving nullopt for anything malformed or
 * out of range. Encoders write to a caller's buffer without checking its size: 4 bytes for an
 * integer, 8 for the others. The helpers at the end handle flag bits, variable-length values and
 * hex text.
 */
#include "table/field_types.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "table/dates.h"
#include "table/number_text.h"

namespace table {
namespace {

constexpr uint32_t kTopBit32 = 0x80000000u;
constexpr uint64_t kTopBit64 = 0x8000000000000000u;
constexpr int kCurrencyDecimals = 4;
// Must stay 10 to the power of kCurrencyDecimals, as CurrencyText splits by one and pads by the
// other.
constexpr int64_t kCurrencyScale = 10000;
constexpr int32_t kMsPerSecond = 1000;

uint8_t Byte(std::string_view raw, size_t i) { return static_cast<uint8_t>(raw[i]); }

// Built byte by byte, so the result doesn't depend on the machine's byte order: 01 02 00 00 gives
// 513. The callers check the length first.
uint32_t GetLE32(std::string_view raw) {
  return uint32_t{Byte(raw, 0)} | uint32_t{Byte(raw, 1)} << 8 | uint32_t{Byte(raw, 2)} << 16 |
         uint32_t{Byte(raw, 3)} << 24;
}
uint32_t GetBE32(std::string_view raw) {
  return uint32_t{Byte(raw, 0)} << 24 | uint32_t{Byte(raw, 1)} << 16 | uint32_t{Byte(raw, 2)} << 8 |
         uint32_t{Byte(raw, 3)};
}
uint64_t GetLE64(std::string_view raw) {
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  return uint64_t{GetLE32(raw)} | uint64_t{GetLE32(raw.substr(4))} << 32;
}
uint64_t GetBE64(std::string_view raw) {
  return uint64_t{GetBE32(raw)} << 32 | uint64_t{GetBE32(raw.substr(4))};
}
void PutLE32(uint32_t v, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
}
void PutBE32(uint32_t v, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * (3 - i)));
}
void PutLE64(uint64_t v, char* out) {
  PutLE32(static_cast<uint32_t>(v), out);
  PutLE32(static_cast<uint32_t>(v >> 32), out + 4);
}
void PutBE64(uint64_t v, char* out) {
  PutBE32(static_cast<uint32_t>(v >> 32), out);
  PutBE32(static_cast<uint32_t>(v), out + 4);
}

// dBase 7's sortable doubles.
double FromSortable(uint64_t bits) {
  // The top bit marks a value that was not negative: only that bit is cleared. Otherwise all bits
  // were inverted and are inverted back.
  bits = (bits & kTopBit64) != 0 ? bits & ~kTopBit64 : ~bits;
  return std::bit_cast<double>(bits);
}
// Makes doubles sort correctly as unsigned big-endian bytes. 1.0 (3FF0000000000000h) becomes
// BFF0000000000000h and -1.0 becomes 400FFFFFFFFFFFFFh, which is lower. Inverting all bits of a
// negative number also puts larger magnitudes first.
uint64_t ToSortable(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  return (bits & kTopBit64) == 0 ? bits | kTopBit64 : ~bits;
}

// Binary fields that hold only blanks or only zeros were never given a
// value (older writers blank them).
bool AllBlankOrZero(std::string_view raw) {
  // A mixture of blanks and zeros clears both flags and so counts as a value; an empty text leaves
  // both set.
  bool blanks = true, zeros = true;
  for (char c : raw) {
    blanks = blanks && c == ' ';
    zeros = zeros && c == '\0';
  }
  return blanks || zeros;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `n` digits at `*at`, advancing it.
std::optional<int> Digits(std::string_view text, size_t* at, size_t n) {
  // A failure leaves `*at` where it was, as it moves only once all digits are read.
  if (*at + n > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[*at + i];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  *at += n;
  return value;
}

// One or two digits at `*at` (a part of MM/DD/YYYY or a time).
std::optional<int> ShortNumber(std::string_view text, size_t* at) {
  if (*at >= text.size() || !IsDigit(text[*at])) return std::nullopt;
  // Takes at most two digits. Of "123" it reads 12, and the 3 then fails whatever the caller
  // expects next.
  const size_t n = *at + 1 < text.size() && IsDigit(text[*at + 1]) ? 2 : 1;
  return Digits(text, at, n);
}

// Moves on only after a match, so a caller can try another character at the same place.
bool Expect(std::string_view text, size_t* at, char c) {
  if (*at >= text.size() || text[*at] != c) return false;
  ++*at;
  return true;
}

}  // namespace

// The letter alone doesn't settle the kind: B is a double in Visual FoxPro and a binary memo
// elsewhere, while V and Q are known only in Visual FoxPro. The other letters mean the same in
// each dialect.
FieldKind KindOf(char type, Dialect dialect) {
  const bool vfp = dialect == Dialect::kVisualFoxPro;
  switch (type) {
    case 'C':
      return FieldKind::kCharacter;
    case 'V':
      return vfp ? FieldKind::kVarCharacter : FieldKind::kUnknown;
    case 'N':
    case 'F':
      return FieldKind::kNumber;
    case 'D':
      return FieldKind::kDate;
    case 'L':
      return FieldKind::kLogical;
    case 'M':
      return FieldKind::kMemo;
    case 'G':
    case 'P':
    case 'W':
      return FieldKind::kBinaryMemo;
    case 'B':
      return vfp ? FieldKind::kDouble : FieldKind::kBinaryMemo;
    case 'I':
    case '+':
      return FieldKind::kInteger;
    case 'O':
      return FieldKind::kDouble;
    case 'Y':
      return FieldKind::kCurrency;
    case 'T':
    case '@':
      return FieldKind::kDateTime;
    case 'Q':
      return vfp ? FieldKind::kVarBinary : FieldKind::kUnknown;
    case '0':
      return FieldKind::kNullFlags;
    default:
      return FieldKind::kUnknown;
  }
}

bool IsBinaryKind(FieldKind kind) {
  // Built on FixedSize, so a kind that is given a fixed size there counts as binary here too.
  return FixedSize(kind) != 0 || kind == FieldKind::kVarBinary || kind == FieldKind::kNullFlags;
}

int FixedSize(FieldKind kind) {
  switch (kind) {
    case FieldKind::kInteger:
      return 4;
    case FieldKind::kDouble:
    case FieldKind::kCurrency:
    case FieldKind::kDateTime:
      return 8;
    default:
      return 0;
  }
}

std::optional<int32_t> DecodeInteger(std::string_view raw, Dialect dialect) {
  if (raw.size() < 4) return std::nullopt;
  // dBase 7 stores integers big-endian with the sign bit flipped, so that they sort as bytes:
  // 80000001h is 1 and 7FFFFFFFh is -1.
  const uint32_t bits = dialect == Dialect::kDbase7 ? GetBE32(raw) ^ kTopBit32 : GetLE32(raw);
  return static_cast<int32_t>(bits);
}

void EncodeInteger(int32_t value, Dialect dialect, char* out) {
  const uint32_t bits = static_cast<uint32_t>(value);
  if (dialect == Dialect::kDbase7) {
    PutBE32(bits ^ kTopBit32, out);
  } else {
    PutLE32(bits, out);
  }
}

std::optional<double> DecodeDouble(std::string_view raw, Dialect dialect) {
  if (raw.size() < 8) return std::nullopt;
  if (dialect == Dialect::kDbase7) return FromSortable(GetBE64(raw));
  return std::bit_cast<double>(GetLE64(raw));
}

void EncodeDouble(double value, Dialect dialect, char* out) {
  if (dialect == Dialect::kDbase7) {
    PutBE64(ToSortable(value), out);
  } else {
    PutLE64(std::bit_cast<uint64_t>(value), out);
  }
}

std::optional<int64_t> DecodeCurrency(std::string_view raw) {
  if (raw.size() < 8) return std::nullopt;
  return static_cast<int64_t>(GetLE64(raw));
}

void EncodeCurrency(int64_t ten_thousandths, char* out) {
  PutLE64(static_cast<uint64_t>(ten_thousandths), out);
}

std::optional<DateTime> DecodeDateTime(std::string_view raw, Dialect dialect) {
  if (raw.size() < 8) return std::nullopt;
  // Comes before either layout is decoded, since eight blanks would otherwise be read as a day and
  // a time.
  if (AllBlankOrZero(raw.substr(0, 8))) return DateTime{};
  if (dialect == Dialect::kDbase7) {
    const double ms = FromSortable(GetBE64(raw));
    // The limit is the end of the last valid day. It has to hold before the casts below, as
    // converting a double that doesn't fit an int32_t is undefined.
    if (!std::isfinite(ms) || ms < 0 || ms >= double{kLastDayNumber + 1} * kMsPerDay)
      return std::nullopt;
    // Whole days are split off first; the rest is the time of day, and any fraction of a
    // millisecond is cut off.
    const double day = std::floor(ms / kMsPerDay);
    return DateTime{static_cast<int32_t>(day), static_cast<int32_t>(ms - day * kMsPerDay)};
  }
  // Day and time are passed on as stored; DateTimeText returns an empty text when they are out of
  // range.
  return DateTime{static_cast<int32_t>(GetLE32(raw)), static_cast<int32_t>(GetLE32(raw.substr(4)))};
}

void EncodeDateTime(const DateTime& value, Dialect dialect, char* out) {
  // Zero bytes stand for no value in both layouts, and DecodeDateTime recognises them before it
  // looks at the dialect.
  if (value.day == 0) {
    std::memset(out, 0, 8);
    return;
  }
  if (dialect == Dialect::kDbase7) {
    // Multiplied as doubles, because a date's count of milliseconds is far beyond 32 bits.
    PutBE64(ToSortable(static_cast<double>(value.day) * kMsPerDay + value.ms), out);
    return;
  }
  PutLE32(static_cast<uint32_t>(value.day), out);
  PutLE32(static_cast<uint32_t>(value.ms), out + 4);
}

std::string DoubleText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 stays "0.1". The longest such text fits the buffer easily.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

namespace {

// Writes `value` in `width` digits, zeros in front, and returns the end.
// These texts are written for every record of an export, where snprintf's
// format parsing was most of the time.
char* PutDigits(char* out, uint64_t value, int width) {
  // Fills from the right: 50 in four digits is "0050". Digits beyond the width are lost, so
  // callers must pass a value that fits.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

}  // namespace

std::string CurrencyText(int64_t ten_thousandths) {
  const bool negative = ten_thousandths < 0;
  // The magnitude as unsigned, so that the smallest value has one too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ten_thousandths)
                                      : static_cast<uint64_t>(ten_thousandths);
  char text[32];
  char* end = text;
  // The sign is written by hand because the whole part may be 0: -50 gives "-0.0050", and 12345
  // gives "1.2345".
  if (negative) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, magnitude / kCurrencyScale).ptr;
  *end++ = '.';
  end = PutDigits(end, magnitude % kCurrencyScale, kCurrencyDecimals);
  return std::string(text, end);
}

std::string DateTimeText(const DateTime& value) {
  const CalendarDate date = DateFromDayNumber(value.day);
  // Month 0 is how DateFromDayNumber reports a day outside the calendar. A year above 9999 would
  // lose a digit in the four-digit field.
  if (date.month == 0 || date.year > 9999 || value.ms < 0 || value.ms >= kMsPerDay) return "";
  // For 3723004 ms this is 3723, which is split below into 01:02:03, and the remaining 4 ms are
  // written as ".004".
  const int seconds = value.ms / kMsPerSecond;
  // YYYY-MM-DD HH:MM:SS[.mmm]; a year before 0 (a day number near 0) as
  // printf's %04d writes it.
  char text[32];
  char* end = text;
  if (date.year >= 0)
    end = PutDigits(text, static_cast<uint64_t>(date.year), 4);
  else
    end += std::snprintf(text, sizeof text, "%04d", date.year);
  *end++ = '-';
  end = PutDigits(end, static_cast<uint64_t>(date.month), 2);
  *end++ = '-';
  end = PutDigits(end, static_cast<uint64_t>(date.day), 2);
  *end++ = ' ';
  end = PutDigits(end, static_cast<uint64_t>(seconds / 3600), 2);
  *end++ = ':';
  end = PutDigits(end, static_cast<uint64_t>(seconds / 60 % 60), 2);
  *end++ = ':';
  end = PutDigits(end, static_cast<uint64_t>(seconds % 60), 2);
  // Whole seconds get no fraction at all, not ".000".
  if (value.ms % kMsPerSecond != 0) {
    *end++ = '.';
    end = PutDigits(end, static_cast<uint64_t>(value.ms % kMsPerSecond), 3);
  }
  return std::string(text, end);
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  text = Trimmed(text);
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  // Refuses an empty text and a sign with nothing after it.
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Lets 2147483648 through for now, since with a minus sign it is the smallest value; the test
    // after the loop refuses it without one. Checking at each digit also keeps `value` from
    // overflowing on long input.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  std::optional<double> value = ParseDecimal(text);
  // Infinities and NaN are refused, so no typed text can store one.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseCurrency(std::string_view text) {
  text = Trimmed(text);
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  // Whole and decimal digits as one count of ten-thousandths, kept within
  // 64 bits (its magnitude up to 2^63, so the smallest value fits).
  constexpr uint64_t kLimit = kTopBit64;
  uint64_t value = 0;
  int digits = 0, decimals = -1;
  for (; i < text.size(); ++i) {
    // Only the first point is taken here; a second one fails the digit test below.
    if (text[i] == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (!IsDigit(text[i])) return std::nullopt;
    // A fifth decimal is refused rather than rounded, even if it is 0.
    if (decimals >= 0 && ++decimals > kCurrencyDecimals) return std::nullopt;
    ++digits;
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Checked before multiplying, so value * 10 + digit never passes the limit or wraps round.
    if (value > (kLimit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (digits == 0) return std::nullopt;
  // Fills up the missing decimals: "1.5" has read 15 with one decimal and needs three more rounds
  // to reach 15000. With no point, `decimals` is -1 and counts as 0, so "7" takes four rounds to
  // 70000.
  for (int d = std::max(decimals, 0); d < kCurrencyDecimals; ++d) {
    if (value > kLimit / 10) return std::nullopt;
    value *= 10;
  }
  if (value > kLimit || (!negative && value == kLimit)) return std::nullopt;
  // Negated while unsigned, since the magnitude 2^63 has no positive int64_t. The test above lets
  // that magnitude through only with a minus sign.
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  text = Trimmed(text);
  size_t at = 0;
  std::optional<int> year, month, day;
  // A hyphen in fifth place means year first, as in 2005-3-5; anything else is read as
  // month/day/year. The year takes exactly four digits in both forms.
  if (text.size() >= 5 && text[4] == '-') {
    year = Digits(text, &at, 4);
    if (!year || !Expect(text, &at, '-')) return std::nullopt;
    month = ShortNumber(text, &at);
    if (!month || !Expect(text, &at, '-')) return std::nullopt;
    day = ShortNumber(text, &at);
  } else {
    month = ShortNumber(text, &at);
    if (!month || !Expect(text, &at, '/')) return std::nullopt;
    day = ShortNumber(text, &at);
    if (!day || !Expect(text, &at, '/')) return std::nullopt;
    year = Digits(text, &at, 4);
  }
  if (!year || !month || !day || !ValidDate(*month, *day, *year)) return std::nullopt;
  DateTime value{DayNumber(*month, *day, *year), 0};
  if (value.day < 1) return std::nullopt;
  // A date on its own means midnight.
  if (at == text.size()) return value;
  // Either a blank or a "T" must follow the date; further blanks are skipped.
  if (!Expect(text, &at, ' ') && !Expect(text, &at, 'T')) return std::nullopt;
  while (at < text.size() && text[at] == ' ') ++at;
  std::optional<int> hours = ShortNumber(text, &at);
  if (!hours || *hours > 23 || !Expect(text, &at, ':')) return std::nullopt;
  std::optional<int> minutes = ShortNumber(text, &at);
  if (!minutes || *minutes > 59) return std::nullopt;
  int seconds = 0, ms = 0;
  // Seconds may be left out, and milliseconds can follow only when seconds are there.
  if (Expect(text, &at, ':')) {
    std::optional<int> s = ShortNumber(text, &at);
    if (!s || *s > 59) return std::nullopt;
    seconds = *s;
    if (Expect(text, &at, '.')) {
      // Exactly three digits are needed: ".500" is taken and ".5" is refused.
      std::optional<int> m = Digits(text, &at, 3);
      if (!m) return std::nullopt;
      ms = *m;
    }
  }
  if (at != text.size()) return std::nullopt;
  // At most 86399999, for 23:59:59.999, so it fits 32 bits.
  value.ms = ((*hours * 60 + *minutes) * 60 + seconds) * kMsPerSecond + ms;
  return value;
}

// Bits count from the lowest bit of the first byte: bit 10 is the 04h bit of the second byte. A
// bit outside the flags reads as not set.
bool FlagBitSet(std::string_view flags, int bit) {
  if (bit < 0 || static_cast<size_t>(bit / 8) >= flags.size()) return false;
  return (Byte(flags, static_cast<size_t>(bit / 8)) >> (bit % 8) & 1) != 0;
}

void PutFlagBit(char* flags, size_t size, int bit, bool set) {
  // A bit outside the flags is ignored, so nothing is written past `size`.
  if (bit < 0 || static_cast<size_t>(bit / 8) >= size) return;
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  uint8_t& byte = reinterpret_cast<uint8_t&>(flags[bit / 8]);
  byte = set ? byte | mask : byte & static_cast<uint8_t>(~mask);
}

std::string_view VarValue(std::string_view raw, bool length_bit_set) {
  if (!length_bit_set || raw.empty()) return raw;
  // With the length bit set, the last byte of the field holds the length: a 10-byte field ending
  // in 3 has a 3-byte value. The length is capped at the bytes in front of it, so a larger number
  // there can't reach the length byte itself. Without the bit the value fills the whole field.
  const size_t length = std::min<size_t>(Byte(raw, raw.size() - 1), raw.size() - 1);
  return raw.substr(0, length);
}

void AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char c : bytes) {
    // Made unsigned first, so that the shift gives an index from 0 to 15 for bytes above 7Fh too.
    // The high half comes first: 2Ah is written "2a".
    const uint8_t b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

}  // namespace table
