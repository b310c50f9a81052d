/*
 * Pins the field codecs, value texts, parsers and flag bits to literal bytes and strings worked
 * out by hand, so an encoder and decoder that are wrong in the same way still fail. Most codec
 * cases run both ways: the stored bytes are decoded and compared, then the value is encoded into a
 * scratch buffer and compared with the same bytes. The table-driven loops add the current case to
 * a failure message through a trace or the compared text. The tests share no state beyond a small
 * byte-string helper, so they can run in any order.
 */
#include "table/field_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "table/dates.h"

namespace table {
namespace {

// Takes ints so that bytes above 0x7F can be listed without a narrowing error. The length comes
// from the list, so zero bytes are kept, where a plain string literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The dialect decides as much as the letter: B is a binary memo in dBase IV but a double in Visual
// FoxPro, and V is unknown to dBase III.
TEST(FieldKinds, LettersMeanWhatTheirDialectSays) {
  struct Case {
    char type;
    Dialect dialect;
    FieldKind kind;
  } const kCases[] = {
      {'C', Dialect::kDbase3, FieldKind::kCharacter},
      {'N', Dialect::kDbase3, FieldKind::kNumber},
      {'F', Dialect::kFoxPro, FieldKind::kNumber},
      {'D', Dialect::kDbase4, FieldKind::kDate},
      {'L', Dialect::kDbase3, FieldKind::kLogical},
      {'M', Dialect::kVisualFoxPro, FieldKind::kMemo},
      {'G', Dialect::kFoxPro, FieldKind::kBinaryMemo},
      {'P', Dialect::kVisualFoxPro, FieldKind::kBinaryMemo},
      {'B', Dialect::kDbase4, FieldKind::kBinaryMemo},
      {'B', Dialect::kVisualFoxPro, FieldKind::kDouble},
      {'I', Dialect::kVisualFoxPro, FieldKind::kInteger},
      {'+', Dialect::kDbase7, FieldKind::kInteger},
      {'O', Dialect::kDbase7, FieldKind::kDouble},
      {'@', Dialect::kDbase7, FieldKind::kDateTime},
      {'Y', Dialect::kVisualFoxPro, FieldKind::kCurrency},
      {'T', Dialect::kVisualFoxPro, FieldKind::kDateTime},
      {'V', Dialect::kVisualFoxPro, FieldKind::kVarCharacter},
      {'Q', Dialect::kVisualFoxPro, FieldKind::kVarBinary},
      {'0', Dialect::kVisualFoxPro, FieldKind::kNullFlags},
      {'V', Dialect::kDbase3, FieldKind::kUnknown},
      {'X', Dialect::kDbase3, FieldKind::kUnknown},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(static_cast<int>(c.dialect)));
    EXPECT_EQ(KindOf(c.type, c.dialect), c.kind);
  }
}

// Stored bytes against the values they hold, both ways.
TEST(FieldCodecs, IntegersAndDoublesInBothByteOrders) {
  // In dBase 7 form, 1 is 00000001h with the top bit flipped, 80 00 00 01, and -1 is FFFFFFFFh
  // turned into 7F FF FF FF. That places -1 below zero's 80 00 00 00 when bytes are compared.
  struct IntCase {
    Dialect dialect;
    std::string bytes;
    int32_t value;
  } const kInts[] = {
      {Dialect::kVisualFoxPro, Bytes({0xF9, 0xFF, 0xFF, 0xFF}), -7},
      {Dialect::kVisualFoxPro, Bytes({0x04, 0x03, 0x02, 0x01}), 0x01020304},
      {Dialect::kVisualFoxPro, Bytes({0x00, 0x00, 0x00, 0x80}),
       std::numeric_limits<int32_t>::min()},
      {Dialect::kDbase7, Bytes({0x80, 0x00, 0x00, 0x01}), 1},
      {Dialect::kDbase7, Bytes({0x7F, 0xFF, 0xFF, 0xFF}), -1},
      {Dialect::kDbase7, Bytes({0x80, 0x00, 0x00, 0x00}), 0},
  };
  for (const IntCase& c : kInts) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeInteger(c.bytes, c.dialect), c.value);
    // The filler is visible in the comparison if the encoder leaves one of the four bytes
    // unwritten.
    std::string out(4, '?');
    EncodeInteger(c.value, c.dialect, out.data());
    EXPECT_EQ(out, c.bytes);
  }
  // Three bytes are one short of an integer, so nothing is decoded.
  EXPECT_EQ(DecodeInteger("abc", Dialect::kVisualFoxPro), std::nullopt);

  // For dBase 7, 1.0 is 3FF0000000000000h and only its top bit changes, giving BF F0. -1.0 is
  // BFF0000000000000h and every bit changes, giving 40 0F FF and so on, which sorts lower.
  struct DoubleCase {
    Dialect dialect;
    std::string bytes;
    double value;
  } const kDoubles[] = {
      // 0.1 = 3FB999999999999Ah
      {Dialect::kVisualFoxPro, Bytes({0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}), 0.1},
      {Dialect::kVisualFoxPro, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}), -1.0},
      // dBase 7: big-endian, the sign bit flipped for positives, every bit
      // for negatives.
      {Dialect::kDbase7, Bytes({0xBF, 0xF0, 0, 0, 0, 0, 0, 0}), 1.0},
      {Dialect::kDbase7, Bytes({0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -1.0},
  };
  for (const DoubleCase& c : kDoubles) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeDouble(c.bytes, c.dialect), c.value);
    std::string out(8, '?');
    EncodeDouble(c.value, c.dialect, out.data());
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(FieldCodecs, CurrencyAndDateTime) {
  // 123456 is 01E240h, lowest byte first; as currency it stands for 12.3456.
  const std::string currency = Bytes({0x40, 0xE2, 0x01, 0, 0, 0, 0, 0});  // 123456
  EXPECT_EQ(DecodeCurrency(currency), 123456);
  std::string out(8, '?');
  // Minus one ten-thousandth is all one bits in two's complement, so the sign must reach the
  // highest byte.
  EncodeCurrency(-1, out.data());
  EXPECT_EQ(out, std::string(8, '\xFF'));

  // 2024-02-29 13:14:15.500: Julian day 2460370 (258AD2h), 47655500 ms.
  const std::string stamp = Bytes({0xD2, 0x8A, 0x25, 0x00, 0x4C, 0x2A, 0xD7, 0x02});
  // DayNumber takes month, day, year. The time is 13*3600 + 14*60 + 15 = 47655 seconds, plus 500
  // ms.
  const DateTime value{DayNumber(2, 29, 2024), 47655500};
  EXPECT_EQ(value.day, 2460370);
  EXPECT_EQ(DecodeDateTime(stamp, Dialect::kVisualFoxPro), value);
  EncodeDateTime(value, Dialect::kVisualFoxPro, out.data());
  EXPECT_EQ(out, stamp);
  // Blanks and zeros are no date-time; dBase 7 keeps one as a double.
  EXPECT_EQ(DecodeDateTime(std::string(8, ' '), Dialect::kVisualFoxPro), DateTime{});
  // Zeros need their own check before the double is decoded: with the top bit clear every bit
  // would be flipped, and eight FFh bytes are a NaN, not day 0.
  EXPECT_EQ(DecodeDateTime(std::string(8, '\0'), Dialect::kDbase7), DateTime{});
  EncodeDateTime(value, Dialect::kDbase7, out.data());
  EXPECT_EQ(DecodeDateTime(out, Dialect::kDbase7), value);
  // The .0 makes the product a double, as about 2.1e14 overflows 32 bits. It is below 2^53, so the
  // milliseconds stay exact.
  EXPECT_EQ(DecodeDouble(out, Dialect::kDbase7), 2460370.0 * kMsPerDay + 47655500);
}

TEST(FieldTexts, ShortestDoublesFourDecimalsAndTimes) {
  struct Case {
    double value;
    const char* text;
  } const kDoubles[] = {
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {1e300, "1e+300"},
      {123456789.0, "123456789"},
      {1.0 / 3, "0.3333333333333333"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // Comparing texts lets NaN sit in the same table, since NaN is unequal to itself as a number.
  for (const Case& c : kDoubles) EXPECT_EQ(DoubleText(c.value), c.text);

  EXPECT_EQ(CurrencyText(123456), "12.3456");
  // The whole part is 0 here, so the minus sign has to come from the value and not from the
  // quotient.
  EXPECT_EQ(CurrencyText(-5000), "-0.5000");
  EXPECT_EQ(CurrencyText(0), "0.0000");
  // The lowest 64-bit value has no positive counterpart, so simply negating it before formatting
  // would overflow.
  EXPECT_EQ(CurrencyText(std::numeric_limits<int64_t>::min()), "-922337203685477.5808");

  const int32_t day = DayNumber(2, 29, 2024);
  EXPECT_EQ(DateTimeText({day, 47655500}), "2024-02-29 13:14:15.500");
  EXPECT_EQ(DateTimeText({day, 0}), "2024-02-29 00:00:00");
  EXPECT_EQ(DateTimeText({day, kMsPerDay - 1}), "2024-02-29 23:59:59.999");
  // A time must lie below kMsPerDay; a full day is not carried into the next date but gives no
  // text.
  EXPECT_EQ(DateTimeText({day, kMsPerDay}), "");
  EXPECT_EQ(DateTimeText({5, 0}), "");
}

TEST(FieldTexts, ParsingWhatUsersType) {
  EXPECT_EQ(ParseInteger(" -7 "), -7);
  EXPECT_EQ(ParseInteger("2147483647"), 2147483647);
  EXPECT_EQ(ParseInteger("-2147483648"), std::numeric_limits<int32_t>::min());
  // Includes the first value past each end of the 32-bit range, and texts that start as a valid
  // number but have characters left over.
  for (const char* bad : {"", "-", "2147483648", "-2147483649", "1.5", "1e3", "12a"})
    EXPECT_EQ(ParseInteger(bad), std::nullopt) << bad;

  EXPECT_EQ(ParseDouble("0.1"), 0.1);
  EXPECT_EQ(ParseDouble("-2.5E3"), -2500.0);
  for (const char* bad : {"", "1e999", "abc", "1.2.3"})
    EXPECT_EQ(ParseDouble(bad), std::nullopt) << bad;

  EXPECT_EQ(ParseCurrency("12.3456"), 123456);
  // A short fraction is padded to four decimals: .5 counts as 5000, and the sign holds although
  // the whole part is zero.
  EXPECT_EQ(ParseCurrency("-0.5"), -5000);
  EXPECT_EQ(ParseCurrency("7"), 70000);
  EXPECT_EQ(ParseCurrency("922337203685477.5807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseCurrency("-922337203685477.5808"), std::numeric_limits<int64_t>::min());
  // A fifth decimal is refused, not rounded. 922337203685477.5808 fits only as a negative, being
  // one ten-thousandth above the highest value.
  for (const char* bad : {"", ".", "1.23456", "922337203685477.5808", "1,5", "--1"})
    EXPECT_EQ(ParseCurrency(bad), std::nullopt) << bad;

  const int32_t day = DayNumber(2, 29, 2024);
  EXPECT_EQ(ParseDateTime("2024-02-29 13:14:15.500"), (DateTime{day, 47655500}));
  EXPECT_EQ(ParseDateTime("2024-02-29"), (DateTime{day, 0}));
  // One hour and two minutes are 3600000 + 120000 ms; a one-digit hour is accepted.
  EXPECT_EQ(ParseDateTime("02/29/2024 1:02"), (DateTime{day, 3720000}));
  EXPECT_EQ(ParseDateTime(" 2024-2-29 23:59:59 "), (DateTime{day, kMsPerDay - 1000}));
  // Refused here are 29 February in a common year, hour 24, an hour without minutes, a two-digit
  // year, second 60, a one-digit fraction and trailing text.
  for (const char* bad : {"", "2023-02-29", "2024-02-29 24:00", "2024-02-29 12", "02/29/24",
                          "2024-02-29 12:00:60", "2024-02-29 12:00:00.5", "2024-02-29x"})
    EXPECT_EQ(ParseDateTime(bad), std::nullopt) << bad;
}

TEST(FieldBits, NullAndLengthBitsAndVarValues) {
  // Bits count from the lowest of the first byte: 05h sets bits 0 and 2, and 80h in the second
  // byte sets bit 15. Bit 16 is the first one outside.
  std::string flags = Bytes({0x05, 0x80});
  EXPECT_TRUE(FlagBitSet(flags, 0));
  EXPECT_FALSE(FlagBitSet(flags, 1));
  EXPECT_TRUE(FlagBitSet(flags, 2));
  EXPECT_TRUE(FlagBitSet(flags, 15));
  EXPECT_FALSE(FlagBitSet(flags, 16));
  EXPECT_FALSE(FlagBitSet(flags, -1));
  // Setting bit 1 turns 05h into 07h, and clearing bit 15 turns 80h into 00h; neighbouring bits
  // must keep their values.
  PutFlagBit(flags.data(), flags.size(), 1, true);
  PutFlagBit(flags.data(), flags.size(), 15, false);
  PutFlagBit(flags.data(), flags.size(), 16, true);  // beyond: nothing
  EXPECT_EQ(flags, Bytes({0x07, 0x00}));

  EXPECT_EQ(VarValue(Bytes({'a', 'b', 0, 0, 2}), true), "ab");
  // A stored length of 9 exceeds the four bytes before it, so it is capped at 4 and the length
  // byte itself stays out of the value.
  EXPECT_EQ(VarValue(Bytes({'a', 'b', 0, 0, 9}), true), Bytes({'a', 'b', 0, 0}));
  EXPECT_EQ(VarValue("abcde", false), "abcde");
  std::string hex;
  AppendHex(hex, Bytes({0x00, 0x1A, 0xFF}));
  EXPECT_EQ(hex, "001aff");
}

}  // namespace
}  // namespace table
