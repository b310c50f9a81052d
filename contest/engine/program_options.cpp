/*
 * Turns the command-line words into a ProgramOptions and builds the matching usage text, both
 * driven by the table kOptions. parseProgramOptions finds the table row for a word, takes the
 * value from the same word or the next, and hands it to the row's setter, which checks and stores
 * it. The first error text ends the parse, and options set before it stay set. usageText prints
 * the same rows, then the three session options, which the parser itself would refuse as unknown.
 */
#include "contest/engine/program_options.h"

#include <string_view>

namespace bravik {
namespace {

// Sets the option from its value (empty for a flag); returns an error text.
using OptionSetter = std::optional<std::string> (*)(const std::string& value, ProgramOptions*);

struct OptionEntry {
  std::string_view name;
  std::string_view value_name;  // empty for a flag without a value
  std::string_view help;
  OptionSetter set;
};

std::optional<std::string> SetSeed(const std::string& value, ProgramOptions* options) {
  // The length limit replaces an overflow check: the largest 19-digit number, 9999999999999999999,
  // still fits in 64 unsigned bits. Leading zeros count towards the 19.
  if (value.empty() || value.size() > 19) return "--seed needs a whole number 0 or more";
  uint64_t seed = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return "--seed needs a whole number 0 or more";
    seed = seed * 10 + static_cast<uint64_t>(c - '0');
  }
  options->seed = seed;
  return std::nullopt;
}

std::optional<std::string> SetHelp(const std::string&, ProgramOptions* options) {
  options->help = true;
  return std::nullopt;
}

std::optional<std::string> SetCabrillo(const std::string& value, ProgramOptions* options) {
  if (value.empty()) return "--cabrillo needs a save file";
  options->cabrillo = value;
  return std::nullopt;
}

std::optional<std::string> SetAdif(const std::string& value, ProgramOptions* options) {
  if (value.empty()) return "--adif needs a save file";
  options->adif = value;
  return std::nullopt;
}

std::optional<std::string> SetYear(const std::string& value, ProgramOptions* options) {
  int year = 0;
  for (char c : value) {
    // Testing `year` before the multiplication keeps it at 99999 or less, so a long run of digits
    // cannot overflow the int. A fifth digit still gets through here ("19680" ends the loop as
    // 19680) and is refused by the range test below.
    if (c < '0' || c > '9' || year > 9999) return "--year needs a year from 1900 to 9999";
    year = year * 10 + (c - '0');
  }
  if (value.empty() || year < 1900 || year > 9999) return "--year needs a year from 1900 to 9999";
  options->year = year;
  return std::nullopt;
}

std::optional<std::string> SetCall(const std::string& value, ProgramOptions* options) {
  if (value.empty()) return "--call needs a call sign";
  options->call = value;
  return std::nullopt;
}

std::optional<std::string> SetCheck(const std::string& value, ProgramOptions* options) {
  if (value.empty() || value.size() > 4) return "--check needs a number";
  for (char c : value) {
    if (c < '0' || c > '9') return "--check needs a number";
  }
  // Stored with a leading blank, "68" as " 68", which is the text form ExportRequest::check
  // expects.
  options->check = " " + value;
  return std::nullopt;
}

// --help must stay the last row, because parseProgramOptions maps "-h" to the last element. Add
// new options above it.
constexpr OptionEntry kOptions[] = {
    {"--seed", "N", "seed the random generator with N (a repeatable game)", SetSeed},
    {"--cabrillo", "FILE", "write the log of save FILE as Cabrillo 3.0 to standard output",
     SetCabrillo},
    {"--adif", "FILE", "write the log of save FILE as ADIF 3 to standard output", SetAdif},
    {"--year", "N", "the year of the exported contest dates (default 1968)", SetYear},
    {"--call", "CALL", "the operator's call for an export whose .LOG is missing", SetCall},
    {"--check", "NN", "the operator's check for an export whose .LOG is missing", SetCheck},
    {"--help", "", "show this text", SetHelp},
};

}  // namespace

std::optional<std::string> parseProgramOptions(const std::vector<std::string>& args,
                                               ProgramOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionEntry* entry = nullptr;
    std::optional<std::string> value;
    for (const OptionEntry& option : kOptions) {
      if (arg == option.name) {
        entry = &option;
      } else if (!option.value_name.empty() && arg.size() > option.name.size() &&
                 arg.compare(0, option.name.size(), option.name) == 0 &&
                 arg[option.name.size()] == '=') {
        entry = &option;
        // "--seed=" yields an empty value that is nevertheless set, so the next word is not
        // consumed and the setter refuses the empty text.
        value = arg.substr(option.name.size() + 1);
      }
      if (entry != nullptr) break;
    }
    if (arg == "-h") entry = &kOptions[std::size(kOptions) - 1];
    if (entry == nullptr) return "unknown option " + arg;
    if (!entry->value_name.empty() && !value) {
      if (i + 1 >= args.size()) return std::string(entry->name) + " needs a value";
      // The next word is taken as it stands, even if it looks like an option, and the increment
      // keeps the loop from parsing it again.
      value = args[++i];
    }
    // A flag has no value and passes "". A repeated option runs its setter again, so the last one
    // wins.
    if (std::optional<std::string> error = entry->set(value.value_or(""), options)) return error;
  }
  return std::nullopt;
}

std::string usageText() {
  std::string text =
      "usage: bravik [options]\n"
      "A November Sweepstakes contest simulator for an 80 x 25 terminal.\n"
      "It reads DADU.SS from the current directory, else the one shipped beside the program.\n\n"
      "options:\n";
  for (const OptionEntry& option : kOptions) {
    std::string left = "  " + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    // Pads the left column to 22 characters, the width used by the fixed lines below. A left part
    // longer than 20 still gets two blanks before its help text.
    left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
    text += left + std::string(option.help) + "\n";
  }
  text +=
      "  --keys FILE         play a key script instead of the keyboard (- for standard input)\n"
      "  --dump FILE         write the screen dumps of a key-script run to FILE\n"
      "  --dump-attrs        add the colour attributes to each dump\n";
  return text;
}

}  // namespace bravik
