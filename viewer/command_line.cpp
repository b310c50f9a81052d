#include "viewer/command_line.h"

#include <array>
#include <string_view>

namespace viewer {
namespace {

constexpr std::array<std::string_view, 4> kBatchOptions = {"--csv", "--reindex", "--pack",
                                                           "--info"};
constexpr std::string_view kPrinterOption = "--printer";

}  // namespace

bool IsBatchOption(const std::string& arg) {
  for (std::string_view option : kBatchOptions)
    if (arg == option) return true;
  return false;
}

std::optional<std::string> ParseCommandLine(std::vector<std::string> args, CommandLine* out) {
  *out = CommandLine{};
  if (!args.empty() && IsBatchOption(args[0])) {
    out->batch = true;
    out->args = std::move(args);
    return std::nullopt;
  }
  if (auto error = platform::ExtractSessionOptions(args, &out->session)) return error;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kPrinterOption) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return "--printer needs a value";
      out->printer = args[++i];
    } else if (arg.rfind(std::string(kPrinterOption) + "=", 0) == 0) {
      out->printer = arg.substr(kPrinterOption.size() + 1);
      if (out->printer.empty()) return "--printer needs a value";
    } else if (arg == "--help" || arg == "-h") {
      out->help = true;
    } else if (arg == "--") {
      names.insert(names.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      names.push_back(arg);
    }
  }
  out->name_count = static_cast<int>(names.size());
  if (names.size() >= 1) out->table_name = names[0];
  if (names.size() >= 2) out->index_name = names[1];
  return std::nullopt;
}

}  // namespace viewer
