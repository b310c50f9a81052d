/*
 * Command-line options are read in two steps: one walk over the arguments sorts them into options
 * and operands, and a second pass checks every option given against the mode that results. The
 * check has to wait, because the option that chooses the mode may come after those it rules out.
 * Results refer to options by row index, so they mean something only together with the table they
 * were parsed against. Help and error lines are returned as strings for the caller to print.
 */
#include "platform/option_parser.h"

#include <algorithm>

namespace platform {
namespace {

// The help column: options and their values left of it, texts from it on.
constexpr size_t kHelpColumn = 24;

Status UsageError(const std::string& text) { return Status::InvalidArgument(text); }

// The row an argument names: "--name", "--name=VALUE" or "-x".
std::optional<size_t> FindRow(std::span<const OptionSpec> specs, std::string_view name) {
  for (size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].name == name) return i;
    // An alias matches exactly two characters, so "-hh" is unknown rather than "-h" given twice.
    if (specs[i].alias != '\0' && name.size() == 2 && name[0] == '-' && name[1] == specs[i].alias)
      return i;
  }
  return std::nullopt;
}

// "--a", "--a or --b", "--a, --b or --c": the options that choose one of
// `modes`.
std::string ChoosersOf(std::span<const OptionSpec> specs, ModeSet modes) {
  std::vector<std::string_view> names;
  for (const OptionSpec& spec : specs)
    if (spec.chooses != kNoMode && (modes & ModeBit(spec.chooses)) != 0) names.push_back(spec.name);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // For --csv, --pack and --report, i = 1 adds ", " and i = 2, the last, adds " or ".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

StatusOr<ParsedArguments> ParseArguments(std::span<const OptionSpec> specs, int default_mode,
                                         const std::vector<std::string>& args) {
  ParsedArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + static_cast<ptrdiff_t>(i) + 1,
                             args.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    // Only a long option is split, at its first "=", so "--printer=a=b" has the value "a=b". With
    // npos the substr below keeps the whole argument as the name.
    size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    std::string_view name = std::string_view(arg).substr(0, equals);
    std::optional<size_t> row = FindRow(specs, name);
    if (!row) return UsageError("unknown option " + std::string(name));
    const OptionSpec& spec = specs[*row];
    ParsedOption option{*row, ""};
    if (spec.value_name.empty()) {
      if (equals != std::string::npos)
        return UsageError(std::string(spec.name) + " takes no value");
    } else {
      if (equals != std::string::npos) {
        option.value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, even "--" or another option; ++i
        // keeps the loop from reading it again.
        option.value = args[++i];
      }
      if (option.value.empty()) return UsageError(std::string(spec.name) + " needs a value");
    }
    if (spec.chooses != kNoMode) {
      // Names are compared, not modes: repeating one option is accepted, but two options that
      // choose the same mode still clash.
      if (parsed.mode_row && specs[*parsed.mode_row].name != spec.name)
        return UsageError(std::string(specs[*parsed.mode_row].name) + " and " +
                          std::string(spec.name) + " cannot be used together");
      parsed.mode_row = *row;
    }
    parsed.given.push_back(std::move(option));
  }
  parsed.mode = parsed.mode_row ? specs[*parsed.mode_row].chooses : default_mode;
  for (const ParsedOption& option : parsed.given) {
    const OptionSpec& spec = specs[option.row];
    if ((spec.modes & ModeBit(parsed.mode)) != 0) continue;
    if (parsed.mode_row)
      return UsageError(std::string(spec.name) + " has no effect with " +
                        std::string(specs[*parsed.mode_row].name));
    return UsageError(std::string(spec.name) + " has no effect without " +
                      ChoosersOf(specs, spec.modes));
  }
  return parsed;
}

std::string OptionHelp(std::span<const OptionSpec> specs) {
  std::string text;
  for (const OptionSpec& spec : specs) {
    std::string left = "  ";
    if (spec.alias != '\0') left += std::string("-") + spec.alias + ", ";
    left += spec.name;
    if (!spec.value_name.empty()) left += " " + std::string(spec.value_name);
    if (!spec.operands.empty()) left += " " + std::string(spec.operands);
    // A longer left part pushes its help text to the right but keeps two blanks before it: 28
    // characters become 30, not 24.
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    text += left + std::string(spec.help) + "\n";
  }
  return text;
}

std::string UsageErrorLine(std::string_view program, const Status& status) {
  std::string line(program);
  line += ": " + status.message() + "; see " + std::string(program) + " --help\n";
  return line;
}

}  // namespace platform
