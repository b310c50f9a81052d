// The field types of every dialect: what kind of value each type letter
// stores, and the codecs of the binary ones, as pure functions over a
// field's bytes. No I/O here; nothing reports failures (a value that does
// not decode comes back as nullopt).
//
// Stored forms (little-endian unless the row says otherwise):
//   TYPE  DIALECT        SIZE  STORED AS
//    C    all            1-65535  text, blank-padded (long form: table_format.h)
//    V    Visual FoxPro  1-254    text; with its length bit set the value is
//                                 shorter, its length in the last byte
//    N,F  all            1-20     decimal text, right-aligned; blanks: empty
//    D    all            8        YYYYMMDD; blanks: empty
//    L    all            1        T t Y y / F f N n; anything else unknown
//    M    all            10 (4)   the memo's first block, as decimal text
//                                 (Visual FoxPro: 4 binary bytes)
//    G,P  FoxPro, VFP    10 (4)   a binary memo (general, picture)
//    B    dBase IV, 7    10       a binary memo
//    B    Visual FoxPro  8        IEEE 754 double
//    I    Visual FoxPro  4        signed 32-bit integer
//    Y    Visual FoxPro  8        signed 64-bit integer of ten-thousandths
//    T    Visual FoxPro  8        Julian day number (4 bytes), then the
//                                 milliseconds since midnight (4 bytes);
//                                 day 0: empty
//    Q    Visual FoxPro  1-254    bytes; the length bit as for V
//    0    Visual FoxPro  1-...    _NullFlags: the null and length bits
//    I,+  dBase 7        4        signed 32-bit integer, big-endian with
//                                 its top bit flipped (so bytes sort as
//                                 numbers); + is the autoincrement
//    O    dBase 7        8        IEEE 754 double, big-endian, sortable:
//                                 the top bit flipped when the sign is
//                                 clear, every bit flipped when it is set
//    @    dBase 7        8        a timestamp: milliseconds since the start
//                                 of Julian day 0, as a sortable double (O)
#ifndef TABLE_FIELD_TYPES_H_
#define TABLE_FIELD_TYPES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/record_fields.h"
#include "table/table_format.h"

namespace table {

// What a field's bytes hold.
enum class FieldKind {
  kCharacter,     // C
  kVarCharacter,  // V
  kNumber,        // N, F
  kDate,          // D
  kLogical,       // L
  kMemo,          // M: a text memo
  kBinaryMemo,    // G, P, dBase's B: a binary memo
  kInteger,       // I, +
  kDouble,        // Visual FoxPro's B, dBase 7's O
  kCurrency,      // Y
  kDateTime,      // T, @
  kVarBinary,     // Q
  kNullFlags,     // 0 (_NullFlags)
  kUnknown,       // anything else: shown as its bytes
};

// The kind of a field of a table of `dialect`.
FieldKind KindOf(char type, Dialect dialect);

// Whether values of the kind are written as binary bytes (fields whose
// blank is binary zeros, not blanks).
bool IsBinaryKind(FieldKind kind);

// The stored size of the fixed binary kinds (kInteger 4, kDouble,
// kCurrency and kDateTime 8); 0 for the others.
int FixedSize(FieldKind kind);

// A date and time: a Julian day number (dates.h) and the milliseconds since
// midnight.
struct DateTime {
  int32_t day = 0;
  int32_t ms = 0;
  bool operator==(const DateTime&) const = default;
};
constexpr int32_t kMsPerDay = 24 * 60 * 60 * 1000;

// Codecs of the binary kinds. Decoding needs `raw` to hold the kind's
// FixedSize bytes (nullopt otherwise); encoding writes them to `out`
// (REQUIRES: that many bytes).
std::optional<int32_t> DecodeInteger(std::string_view raw, Dialect dialect);
void EncodeInteger(int32_t value, Dialect dialect, char* out);
std::optional<double> DecodeDouble(std::string_view raw, Dialect dialect);
void EncodeDouble(double value, Dialect dialect, char* out);
// Currency as a count of ten-thousandths.
std::optional<int64_t> DecodeCurrency(std::string_view raw);
void EncodeCurrency(int64_t ten_thousandths, char* out);
// An empty date-time (blanks or zeros) is day 0; nullopt for short bytes or
// (dBase 7) no time at all.
std::optional<DateTime> DecodeDateTime(std::string_view raw, Dialect dialect);
void EncodeDateTime(const DateTime& value, Dialect dialect, char* out);

// Value texts, as the form shows them and the exports write them.
// The shortest decimal that reads back as the same double ("0.1",
// "1e+300"); "nan", "inf" or "-inf" for those.
std::string DoubleText(double value);
// Four decimals: "-12.3400".
std::string CurrencyText(int64_t ten_thousandths);
// "YYYY-MM-DD HH:MM:SS", then ".mmm" when the milliseconds are not 0;
// "" for a day outside the calendar of dates.h.
std::string DateTimeText(const DateTime& value);

// Parsing what a user typed (blanks around it allowed); nullopt for a text
// the kind cannot hold.
// A whole number within 32 bits.
std::optional<int32_t> ParseInteger(std::string_view text);
// A decimal number (point, optional sign and exponent) that is finite.
std::optional<double> ParseDouble(std::string_view text);
// A decimal number with at most four decimals within the 64-bit range.
std::optional<int64_t> ParseCurrency(std::string_view text);
// "YYYY-MM-DD HH:MM:SS" (seconds and the time optional, ".mmm" allowed),
// or MM/DD/YYYY in place of the date.
std::optional<DateTime> ParseDateTime(std::string_view text);

// The null and length bits of _NullFlags: bit `bit` of `flags` (the
// field's bytes), false beyond them.
bool FlagBitSet(std::string_view flags, int bit);
// Sets or clears bit `bit` in the `size` bytes at `flags` (nothing beyond
// them).
void PutFlagBit(char* flags, size_t size, int bit, bool set);

// The bytes of a V or Q value: with its length bit set, as many as the last
// byte says (at most the field's length - 1); else the whole field.
std::string_view VarValue(std::string_view raw, bool length_bit_set);

// Appends the bytes as lower-case hex digits, two per byte.
void AppendHex(std::string& out, std::string_view bytes);

}  // namespace table

#endif  // TABLE_FIELD_TYPES_H_
