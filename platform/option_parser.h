// A program's command line in GNU style, read against one table of options.
//
// Each option is a row (OptionSpec): its long name, an optional one-letter
// alias, the name of its value (none for a flag), a line of help, the modes
// of the program it has an effect in and, for an option that chooses the
// program's mode (a batch command, an export, a key script), the mode it
// chooses. The parser takes, in any order, options and operands mixed:
//
//   --name VALUE, --name=VALUE   an option with a value (the value may begin with "-")
//   --name, -x                   a flag, by its long name or its alias
//   --                           the end of the options: all after it are operands
//   anything else                an operand ("-" included)
//
// A failure is a usage error, Status::InvalidArgument with a one-line
// reason: an unknown option, a missing or empty value, a value given to a
// flag, two different options that each choose a mode, and an option that
// has no effect in the mode chosen. Programs print it with UsageErrorLine and
// exit with kExitUsage.
#ifndef PLATFORM_OPTION_PARSER_H_
#define PLATFORM_OPTION_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

// The exit status of a command line that cannot be run as given.
constexpr int kExitUsage = 2;

// A set of a program's modes: bit m for mode m (0..31).
using ModeSet = uint32_t;
constexpr ModeSet kEveryMode = ~ModeSet{0};
constexpr ModeSet ModeBit(int mode) { return ModeSet{1} << mode; }

// Marks an option that chooses no mode.
constexpr int kNoMode = -1;

struct OptionSpec {
  std::string_view name;             // the long name with its dashes: "--seed"
  std::string_view value_name = {};  // "N" for "--seed N"; empty for a flag
  std::string_view help = {};        // one line for --help
  ModeSet modes = kEveryMode;        // the modes the option has an effect in
  int chooses = kNoMode;             // the mode giving the option chooses, or kNoMode
  char alias = '\0';                 // 'h' for "-h"; '\0' for none
  std::string_view operands = {};    // for --help: what follows a mode's option ("TABLE [INDEX]")
};

struct ParsedOption {
  size_t row = 0;     // the option's index in the table
  std::string value;  // empty for a flag
};

struct ParsedArguments {
  int mode = kNoMode;               // the mode chosen, else the default mode
  std::optional<size_t> mode_row;   // the row of the option that chose it
  std::vector<ParsedOption> given;  // the options, in the order given
  std::vector<std::string> operands;
};

// Reads `args` (the arguments after the program name) against `specs`. The
// mode is the one an option chose, else `default_mode`.
StatusOr<ParsedArguments> ParseArguments(std::span<const OptionSpec> specs, int default_mode,
                                         const std::vector<std::string>& args);

// The option list of --help: one line per row, name and value (or
// operands) in a column of their own, then the help text.
std::string OptionHelp(std::span<const OptionSpec> specs);

// "PROGRAM: REASON; see PROGRAM --help\n" for a usage error.
std::string UsageErrorLine(std::string_view program, const Status& status);

// A table row that also says where its value goes: `set` stores the value
// (empty for a flag) into the program's options and may refuse it with a
// usage error ("--seed needs a whole number"). A null `set` stores nothing
// (an option that only chooses a mode).
template <typename Target>
struct OptionRow {
  OptionSpec spec;
  Status (*set)(std::string_view value, Target* target) = nullptr;
};

// ParseArguments over the rows' specs, then each given option's `set` in the
// order given. Returns the first failure.
template <typename Target>
StatusOr<ParsedArguments> ParseOptions(std::span<const OptionRow<Target>> rows, int default_mode,
                                       const std::vector<std::string>& args, Target* target) {
  std::vector<OptionSpec> specs;
  specs.reserve(rows.size());
  for (const OptionRow<Target>& row : rows) specs.push_back(row.spec);
  StatusOr<ParsedArguments> parsed = ParseArguments(specs, default_mode, args);
  if (!parsed.ok()) return parsed;
  for (const ParsedOption& option : parsed->given) {
    if (rows[option.row].set == nullptr) continue;
    if (Status status = rows[option.row].set(option.value, target); !status.ok()) return status;
  }
  return parsed;
}

// The specs of `rows`, for OptionHelp.
template <typename Target>
std::vector<OptionSpec> SpecsOf(std::span<const OptionRow<Target>> rows) {
  std::vector<OptionSpec> specs;
  for (const OptionRow<Target>& row : rows) specs.push_back(row.spec);
  return specs;
}

}  // namespace platform

#endif  // PLATFORM_OPTION_PARSER_H_
