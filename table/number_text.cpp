#include "table/number_text.h"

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

// True when the number, whose digits and exponent from_chars found out of
// range, is too large rather than too small: its decimal exponent is above
// zero once leading zeros are dropped.
bool Overflows(std::string_view mantissa, long long exponent) {
  long long integer_digits = 0;
  bool seen_nonzero = false;
  long long leading_fraction_zeros = 0;
  bool in_fraction = false;
  for (char c : mantissa) {
    if (c == '.') {
      in_fraction = true;
    } else if (!in_fraction) {
      if (c != '0' || seen_nonzero) ++integer_digits;
      seen_nonzero = seen_nonzero || c != '0';
    } else if (!seen_nonzero) {
      if (c == '0') {
        ++leading_fraction_zeros;
      } else {
        seen_nonzero = true;
      }
    }
  }
  long long magnitude = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
  return exponent + magnitude > 0;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t body = i;
  size_t digits = SkipDigits(s, &i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    digits += SkipDigits(s, &i);
  }
  if (digits == 0) return std::nullopt;
  const size_t mantissa_end = i;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      negative_exponent = s[i] == '-';
      ++i;
    }
    size_t start = i;
    if (SkipDigits(s, &i) == 0) return std::nullopt;
    for (size_t k = start; k < i && exponent < 100000; ++k) exponent = exponent * 10 + (s[k] - '0');
    if (negative_exponent) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;
  std::string text(s.substr(body));
  // from_chars takes no leading "." without a digit in front: give it one.
  if (text[0] == '.') text.insert(text.begin(), '0');
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = Overflows(s.substr(body, mantissa_end - body), exponent) ? HUGE_VAL : 0.0;
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<int64_t> ParseWhole(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text[0] == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatDecimal(double value, int width, int decimals) {
  char buffer[1024];  // DBL_MAX in fixed notation with 255 decimals fits
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("*");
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
  if (i != text.size() || text.find_first_of("123456789") == std::string_view::npos ||
      text.size() > static_cast<size_t>(width))
    return std::nullopt;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + std::string(text);
}

}  // namespace table
