/*
 * Turns field text into numbers and numbers back into field text, keeping no state between calls.
 * ParseDecimal only splits its text into sign, digits and exponent; DecimalDigitsValue does the
 * conversion, and the sign goes on last. FormatDecimal writes a double as padded text, while
 * StoredDecimalForm keeps a text that already has that form without passing it through a double.
 */
#include "table/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace table {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the digits at text[*i...]; returns how many there were.
size_t SkipDigits(std::string_view text, size_t* i) {
  size_t start = *i;
  while (*i < text.size() && IsDigit(text[*i])) ++*i;
  return *i - start;
}

}  // namespace

double DecimalDigitsValue(std::string_view whole, std::string_view fraction, int64_t exponent) {
  // The leading 0 keeps the text a number even when both parts are empty.
  std::string number = "0";
  number += whole;
  if (!fraction.empty()) {
    number += '.';
    number += fraction;
  }
  if (exponent != 0) number += "e" + std::to_string(exponent);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // The decimal magnitude tells an overflow from an underflow.
    size_t first = whole.find_first_not_of('0');
    // from_chars leaves value untouched when the result is out of range, so the place of the first
    // nonzero digit decides. "1" with exponent 309 gives 1 + 309 > 0, hence HUGE_VAL; "0" and
    // "0001" with exponent -400 give -3 - 400, hence 0.
    int64_t magnitude = first != std::string_view::npos
                            ? static_cast<int64_t>(whole.size() - first)
                            : -static_cast<int64_t>(fraction.find_first_not_of('0'));
    value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  }
  return value;
}

std::optional<double> ParseDecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  size_t start = i;
  // start is a copy taken before SkipDigits moves i, so the order in which the arguments are
  // evaluated does not matter.
  const std::string_view whole = s.substr(start, SkipDigits(s, &i));
  std::string_view fraction;
  if (i < s.size() && s[i] == '.') {
    ++i;
    start = i;
    fraction = s.substr(start, SkipDigits(s, &i));
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negative_exponent = s[i] == '-';
      ++i;
    }
    start = i;
    if (SkipDigits(s, &i) == 0) return std::nullopt;
    // Capping after each digit keeps the product far from int64_t overflow, however many digits
    // the exponent has.
    for (size_t k = start; k < i; ++k)
      exponent = std::min<int64_t>(exponent * 10 + (s[k] - '0'), kMaxDecimalExponent);
    if (negative_exponent) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  const double value = DecimalDigitsValue(whole, fraction, exponent);
  // The sign is applied to the finished double so that a zero keeps it: "-0.0" gives -0.0.
  return negative ? -value : value;
}

std::optional<int64_t> ParseWhole(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text[0] == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "1 2" and "1.0" convert without an
  // error and are refused only because end falls short.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatDecimal(double value, int width, int decimals) {
  char buffer[1024];  // DBL_MAX in fixed notation with 255 decimals fits
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("*");
  // The finite test spares "-inf", which has no digit 1-9 either but must keep its sign.
  if (std::isfinite(value) && text[0] == '-' &&
      text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1);
  if (static_cast<int>(text.size()) < width)
    text.insert(text.begin(), static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

std::optional<std::string> StoredDecimalForm(std::string_view text, int width, int decimals) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  size_t i = text[0] != '-' ? 0 : 1;
  const size_t digits_start = i;
  size_t integer_digits = SkipDigits(text, &i);
  if (integer_digits == 0 || (integer_digits > 1 && text[digits_start] == '0')) return std::nullopt;
  if (decimals > 0) {
    if (i >= text.size() || text[i] != '.') return std::nullopt;
    ++i;
    if (SkipDigits(text, &i) != static_cast<size_t>(decimals)) return std::nullopt;
  }
  // The width test also keeps the unsigned subtraction below from wrapping around.
  if (i != text.size() || text.find_first_of("123456789") == std::string_view::npos ||
      text.size() > static_cast<size_t>(width))
    return std::nullopt;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

}  // namespace table
