// Numbers as the text of a numeric field: the one grammar by which a stored
// or typed number is read, and the one form in which a number is stored.
// Both the engine (NumberGetN, NumberPutN, memo block numbers) and the
// viewer's numeric entry use these; nothing here does I/O or fails loudly:
// a text that is no number gives nothing.
#ifndef TABLE_NUMBER_TEXT_H_
#define TABLE_NUMBER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace table {

// Reads a decimal number: blanks in front, an optional sign, digits, an
// optional "." with digits (at least one digit in all), an optional
// exponent "E"/"e" with an optional sign and at least one digit, and
// nothing after. A number beyond every double gives +-HUGE_VAL; one too
// small for a double gives the nearest (a signed zero at worst). Nothing
// for any other text, empty text and blanks included.
std::optional<double> ParseDecimal(std::string_view text);

// An exponent beyond this says nothing more: every double is reached before.
constexpr int64_t kMaxDecimalExponent = 1000000000;

// The value of a decimal number given by its parts: the digits before the
// point, the digits after it, and a decimal exponent (at most
// kMaxDecimalExponent either way). The nearest double; HUGE_VAL when it is
// too large for one, 0 when too small. Never negative: the caller adds the
// sign. Every reader of decimal numbers in the engine ends here.
// REQUIRES: `whole` and `fraction` hold only the digits 0-9.
double DecimalDigitsValue(std::string_view whole, std::string_view fraction, int64_t exponent);

// Reads a whole number with blanks around it and an optional sign; nothing
// for any other text or one beyond int64_t.
std::optional<int64_t> ParseWhole(std::string_view text);

// `value` in fixed notation rounded to `decimals` digits after the point
// (no point without decimals), right-aligned in `width`; longer than
// `width` when the number needs more room. A value that rounds to zero is
// written without a sign ("0.00", not "-0.00"): the field stores the
// rounded number, and zero has no sign to keep.
std::string FormatDecimal(double value, int width, int decimals);

// The text itself, right-aligned in `width`, when it is already in the form
// FormatDecimal writes ("-123.45": no "+", no leading zero, exactly
// `decimals` digits after the point), not zero, and at most `width` long;
// otherwise nothing. Such a text can be kept digit for digit, where going
// through a double would change a number of more than 15 digits.
std::optional<std::string> StoredDecimalForm(std::string_view text, int width, int decimals);

}  // namespace table

#endif  // TABLE_NUMBER_TEXT_H_
