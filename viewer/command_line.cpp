/*
 * Builds one table of option rows, each joining a spec to a small setter that writes into the
 * CommandLine, and lets the platform parser run the arguments against it. ParseCommandLine and
 * UsageText both take that table from OptionRows, so an added row is both parsed and listed under
 * "Options:". The parser settles the mode and gathers the operands; ParseCommandLine then puts
 * them into `args` for a batch command, or into the table and index names otherwise.
 */
#include "viewer/command_line.h"

#include <string_view>

#include "platform/option_parser.h"
#include "table/batch.h"
#include "table/code_page.h"

namespace viewer {
namespace {

using platform::ModeBit;
using platform::Status;
using Row = platform::OptionRow<CommandLine>;

// Each value goes through ModeBit to say where an option is allowed. Parsing starts in
// kScreenMode, and a batch command's row moves it to kBatchMode.
enum Mode { kScreenMode, kScriptedMode, kBatchMode };

// A scripted run still takes the screen's options, so these two modes go together. Batch mode is
// left out, which is why --printer beside --csv is refused.
constexpr platform::ModeSet kScreenModes = ModeBit(kScreenMode) | ModeBit(kScriptedMode);

// clang-format off
const Row kScreenRows[] = {
    {{"--browse", "", "open the table straight in the browse grid", kScreenModes},
     [](std::string_view, CommandLine* line) {
       line->browse = true;
       return Status::Ok();
     }},
    {{"--printer", "DEST", "print to the file DEST, or to |command (default |lp)", kScreenModes},
     [](std::string_view value, CommandLine* line) {
       // The text is only copied, a leading "|" included; nothing is opened or run while parsing.
       line->printer = value;
       return Status::Ok();
     }},
};

// Options of both the screen and the batch commands.
const Row kTableRows[] = {
    {{"--ignore-structural-index", "",
      "write a table whose structural index (.MDX, .CDX) then goes stale",
      kScreenModes | ModeBit(kBatchMode)},
     [](std::string_view, CommandLine* line) {
       line->ignore_structural_index = true;
       return Status::Ok();
     }},
};

// Options of the batch commands.
const Row kBatchRows[] = {
    {{"--quiet", "", "show no progress line for long batch work", ModeBit(kBatchMode)},
     [](std::string_view, CommandLine* line) {
       line->quiet = true;
       return Status::Ok();
     }},
};

// The table's code page, in every mode that reads a table.
const Row kEncodingRows[] = {
    {{"--encoding", "NAME", "read the table in code page NAME (cp1252, utf-8...)",
      kScreenModes | ModeBit(kBatchMode)},
     [](std::string_view value, CommandLine* line) {
       // Looking the page up here turns an unknown name into a parse failure. Just the name is
       // kept, since batch mode hands it on as text.
       platform::StatusOr<table::CodePage> page = table::CodePage::Named(value);
       if (!page.ok()) return page.status();
       line->encoding = value;
       return Status::Ok();
     }},
};

// kNoMode leaves the choice of mode to the other options, and 'h' makes -h a second spelling of
// --help.
const Row kInformationRows[] = {
    {{"--help", "", "show this text and end", platform::kEveryMode, platform::kNoMode, 'h'},
     [](std::string_view, CommandLine* line) {
       line->help = true;
       return Status::Ok();
     }},
    {{"--version", "", "show the version and end"},
     [](std::string_view, CommandLine* line) {
       line->version = true;
       return Status::Ok();
     }},
};
// clang-format on

// The whole table: the screen's options, the session's, one row per batch
// command (it chooses batch mode; its operands follow anywhere), the batch
// commands' options, then --help and --version.
std::vector<Row> OptionRows() {
  std::vector<Row> rows(std::begin(kScreenRows), std::end(kScreenRows));
  for (const Row& row :
       platform::SessionOptionRows<CommandLine, &CommandLine::session>(kScriptedMode))
    rows.push_back(row);
  // These rows have no setter. ParseCommandLine learns which command was given from the position
  // of its row in this vector.
  for (const table::BatchCommand& command : table::BatchCommands())
    rows.push_back({{command.option, "", command.help, ModeBit(kBatchMode), kBatchMode, '\0',
                     command.operands}});
  rows.insert(rows.end(), std::begin(kTableRows), std::end(kTableRows));
  rows.insert(rows.end(), std::begin(kBatchRows), std::end(kBatchRows));
  rows.insert(rows.end(), std::begin(kEncodingRows), std::end(kEncodingRows));
  rows.insert(rows.end(), std::begin(kInformationRows), std::end(kInformationRows));
  return rows;
}

}  // namespace

// Starts from a fresh CommandLine, so one object can be parsed into repeatedly without old flags
// showing through. On failure it returns before any operand is stored.
Status ParseCommandLine(const std::vector<std::string>& args, CommandLine* out) {
  *out = CommandLine{};
  // Kept until the end because mode_row is an index into this very vector.
  std::vector<Row> rows = OptionRows();
  platform::StatusOr<platform::ParsedArguments> parsed =
      platform::ParseOptions<CommandLine>(rows, kScreenMode, args, out);
  if (!parsed.ok()) return parsed.status();
  std::vector<std::string>& names = parsed->operands;
  if (parsed->mode == kBatchMode) {
    out->batch = true;
    // mode_row can be dereferenced here because parsing began in kScreenMode, so batch mode can
    // only come from a row that chose it.
    out->args.push_back(std::string(rows[*parsed->mode_row].spec.name));
    out->args.insert(out->args.end(), names.begin(), names.end());
    // These two follow the operands: "t.dbf --csv --encoding cp1252" gives --csv, t.dbf,
    // --encoding, cp1252. --quiet is not passed on this way and stays a field.
    if (out->ignore_structural_index) out->args.push_back("--ignore-structural-index");
    if (!out->encoding.empty()) out->args.insert(out->args.end(), {"--encoding", out->encoding});
    return Status::Ok();
  }
  // Counts every name, even those not stored: three names give 3, though just the first two are
  // kept.
  out->name_count = static_cast<int>(names.size());
  if (names.size() >= 1) out->table_name = names[0];
  if (names.size() >= 2) out->index_name = names[1];
  return Status::Ok();
}

// The batch lines of the synopsis come from table::BatchCommands, but the screen's synopsis is
// literal text, so a new screen option has to be added there by hand as well as to its row.
std::string UsageText() {
  std::string batch;
  for (const table::BatchCommand& command : table::BatchCommands())
    batch += "       tablepen " + std::string(command.option) + " " +
             std::string(command.operands) + "\n";
  std::vector<Row> rows = OptionRows();
  return "Usage: tablepen [--browse] [--printer DEST] [--ignore-structural-index]\n"
         "                [--encoding NAME] [--keys FILE [--dump FILE] [--dump-attrs]]\n"
         "                [filename [indexname]]\n" +
         batch +
         "A viewer and editor for dBase III tables (.DBF) with memo (.DBT) and index (.NDX)\n"
         "files; the batch commands work without the screen.\n\n"
         "Options:\n" +
         platform::OptionHelp(platform::SpecsOf<CommandLine>(rows)) +
         "\nDEST is a file to append to, or |command to pipe to (else $TABLEPEN_PRINTER, else\n"
         "|lp, else LPT1.PRN). See the tablepen(1) manual page for the keys.\n";
}

}  // namespace viewer
