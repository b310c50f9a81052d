/*
 * Turns one typed line into a CopiedExchange, or refuses it. The line is put in upper case,
 * section names holding a blank are closed up, and the rest is split at blanks and commas. A
 * single pass then sorts the words by form into slots that can be filled once, setting aside
 * numbers whose meaning is still open. Those are settled after the pass, when it is known whether
 * a serial was found.
 */
#include "contest/game/copied_exchange.h"

#include <vector>

#include "contest/model/section_table.h"
#include "platform/cp437.h"

namespace bravik {
namespace {

constexpr int32_t kMaxSerial = 99999;
constexpr int32_t kMaxCheck = 99;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// A section name without its dots, dashes and blanks.
std::string squeezed(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c != '.' && c != '-' && c != ' ') out += c;
  }
  return out;
}

// Both sides are squeezed, so "M.DC" and "MDC" give the same index.
std::optional<int32_t> sectionOf(std::string_view word) {
  const std::string key = squeezed(word);
  for (int k = 0; k < kSectionCount; ++k) {
    if (squeezed(kSectionNames[k]) == key) return k;
  }
  return std::nullopt;
}

std::optional<int32_t> numberOf(std::string_view word, int32_t max) {
  // At most five digits, so n stays within 99999 and cannot overflow.
  if (word.empty() || word.size() > 5) return std::nullopt;
  int32_t n = 0;
  for (char c : word) {
    if (!isDigit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > max) return std::nullopt;
  return n;
}

bool isCall(std::string_view word) {
  bool digit = false, letter = false;
  for (char c : word) {
    if (isDigit(c)) {
      digit = true;
    } else if (isLetter(c)) {
      letter = true;
    } else if (c != '/') {
      return false;
    }
  }
  return digit && letter && word.size() <= 10;
}

bool isPrecedence(std::string_view word) { return word == "A" || word == "B"; }

}  // namespace

std::optional<CopiedExchange> parseCopiedExchange(std::string_view typed) {
  std::string text = platform::AsciiUpper(typed);
  // Section names with a blank in them are one word.
  for (std::string_view name : kSectionNames) {
    // Erasing the blank turns "E BAY" into "EBAY", which sectionOf still matches. Without this the
    // split would make two words of it. The name must stand between separators or the ends of the
    // text, so parts of longer words are left alone.
    size_t blank = name.find(' ');
    if (blank == std::string_view::npos) continue;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      const size_t end = at + name.size();
      const bool word_start = at == 0 || text[at - 1] == ' ' || text[at - 1] == ',';
      const bool word_end = end == text.size() || text[end] == ' ' || text[end] == ',';
      if (word_start && word_end) text.erase(at + blank, 1);
    }
  }
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, so it is stored like the others.
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }

  std::optional<int32_t> serial, check, section;
  std::optional<std::string> precedence, call;
  std::vector<std::pair<size_t, int32_t>> numbers;  // word index, value: not placed yet
  // Fills an empty slot and reports false for a full one, even when the value is the same.
  auto once = [](auto& slot, auto value) {
    if (slot) return false;
    slot = value;
    return true;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (std::optional<int32_t> n = numberOf(w, kMaxSerial)) {
      numbers.push_back({i, *n});
    } else if (isPrecedence(w)) {
      if (!once(precedence, w)) return std::nullopt;
      // A number just before the precedence is the serial.
      if (!numbers.empty() && numbers.back().first + 1 == i) {
        if (!once(serial, numbers.back().second)) return std::nullopt;
        numbers.pop_back();
      }
    } else if (w.size() >= 2 && isPrecedence(w.substr(w.size() - 1)) &&
               numberOf(w.substr(0, w.size() - 1), kMaxSerial)) {
      // Tested before isCall, which would also accept "123A" as digits with a letter.
      if (!once(serial, *numberOf(w.substr(0, w.size() - 1), kMaxSerial)) ||
          !once(precedence, w.substr(w.size() - 1)))
        return std::nullopt;
    } else if (std::optional<int32_t> s = sectionOf(w)) {
      if (!once(section, *s)) return std::nullopt;
    } else if (isCall(w)) {
      if (!once(call, w)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // "A 123 68 K1ABC NNJ" arrives here with both numbers open: 123 becomes the serial and 68 is
  // left.
  if (!serial && numbers.size() == 2) {
    serial = numbers[0].second;
    numbers.erase(numbers.begin());
  }
  // Exactly one number may remain. The length test also refuses "005", whose value alone would
  // pass.
  if (numbers.size() != 1 || numbers[0].second > kMaxCheck || words[numbers[0].first].size() > 2)
    return std::nullopt;
  check = numbers[0].second;
  if (!serial || *serial < 1 || !precedence || !call || !section) return std::nullopt;
  return CopiedExchange{*serial, *precedence, *call, *check, *section};
}

}  // namespace bravik
