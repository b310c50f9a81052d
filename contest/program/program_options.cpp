/*
 * Turns the command line into a ProgramOptions value by way of a table of rows, pairing each
 * option's name, help text and allowed modes with, where needed, a small function that checks and
 * stores its value. parseProgramOptions builds the table, hands it to the platform parser, then
 * makes the checks that involve several options, since those can be judged only after every
 * argument is read. usageText builds the same table again for the help, so both work from one
 * list. Results go only into the caller's ProgramOptions.
 */
#include "contest/program/program_options.h"

#include <string_view>

#include "platform/option_parser.h"

namespace bravik {
namespace {

using platform::ModeBit;
using platform::Status;
using Row = platform::OptionRow<ProgramOptions>;

// A game option is accepted in play at the keyboard and in a scripted run alike; combined with an
// export it is refused, as in --adif A.DAT --seed 3.
constexpr platform::ModeSet kGameModes = ModeBit(kPlayMode) | ModeBit(kScriptedMode);
constexpr platform::ModeSet kExportModes = ModeBit(kExportMode);

// Reads a whole number of at most `maxDigits` digits.
std::optional<uint64_t> wholeNumber(std::string_view text, size_t maxDigits) {
  // The length limit rules out overflow in the loop: the largest limit used here, 19 digits,
  // reaches 9999999999999999999, which still fits in 64 bits, while 20 digits might not. Leading
  // zeros count as digits, so 007 fails a limit of 2.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint64_t number = 0;
  for (char c : text) {
    // Signs, blanks and decimal points are refused too, which is how --seed=-1 fails.
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number;
}

// clang-format off
const Row kGameRows[] = {
    {{"--seed", "N", "seed the random generator with N (a repeatable game)", kGameModes},
     [](std::string_view value, ProgramOptions* options) {
       options->seed = wholeNumber(value, 19);
       if (!options->seed) return Status::InvalidArgument("--seed needs a whole number 0 or more");
       return Status::Ok();
     }},
    {{"--cw", "WPM", "hear the other station in Morse at WPM words a minute (5-60)", kGameModes},
     [](std::string_view value, ProgramOptions* options) {
       std::optional<uint64_t> wpm = wholeNumber(value, 2);
       // The lower bound also keeps 0 out, so checkMorseOptions can take a cwSpeed of 0 to mean
       // that --cw was not given. The same holds for farnsworth below.
       if (!wpm || *wpm < 5 || *wpm > 60)
         return Status::InvalidArgument("--cw needs a speed of 5 to 60 words a minute");
       options->cwSpeed = static_cast<int>(*wpm);
       return Status::Ok();
     }},
    {{"--farnsworth", "WPM", "with --cw: wider gaps, for a lower effective speed WPM", kGameModes},
     [](std::string_view value, ProgramOptions* options) {
       std::optional<uint64_t> wpm = wholeNumber(value, 2);
       if (!wpm || *wpm < 5 || *wpm > 60)
         return Status::InvalidArgument("--farnsworth needs a speed of 5 to 60 words a minute");
       options->farnsworth = static_cast<int>(*wpm);
       return Status::Ok();
     }},
    {{"--tone", "HZ", "with --cw: his pitch (default 600; your sidetone is 200 Hz higher)",
      kGameModes},
     [](std::string_view value, ProgramOptions* options) {
       std::optional<uint64_t> hz = wholeNumber(value, 4);
       if (!hz || *hz < 200 || *hz > 2000)
         return Status::InvalidArgument("--tone needs a pitch of 200 to 2000 Hz");
       options->toneHz = static_cast<int>(*hz);
       // The pitch has a default, so toneHz alone cannot tell whether --tone was typed; this flag
       // lets checkMorseOptions refuse it without --cw.
       options->toneGiven = true;
       return Status::Ok();
     }},
    {{"--cw-wav", "FILE", "with --cw: write the Morse to the WAV file FILE, not the sound device",
      kGameModes},
     [](std::string_view value, ProgramOptions* options) {
       options->cwWav = value;
       return Status::Ok();
     }},
    {{"--copy", "", "with --cw: copying practice, his exchange heard but not shown", kGameModes},
     [](std::string_view, ProgramOptions* options) {
       options->copy = true;
       return Status::Ok();
     }},
};

// What the Morse options need of each other.
Status checkMorseOptions(const ProgramOptions& options) {
  // Runs after parsing, so the order of the options does not matter: --tone 700 --cw 20 is as good
  // as --cw 20 --tone 700.
  if (options.cwSpeed == 0) {
    if (options.farnsworth != 0) return Status::InvalidArgument("--farnsworth needs --cw");
    if (options.toneGiven) return Status::InvalidArgument("--tone needs --cw");
    if (!options.cwWav.empty()) return Status::InvalidArgument("--cw-wav needs --cw");
    if (options.copy) return Status::InvalidArgument("--copy needs --cw");
  }
  // Equal speeds pass: with --cw 20, --farnsworth 20 is accepted and 21 refused. Without
  // --farnsworth the value is 0 and the test cannot fail.
  if (options.farnsworth > options.cwSpeed)
    return Status::InvalidArgument("--farnsworth needs a speed no higher than that of --cw");
  return Status::Ok();
}

const Row kExportDetailRows[] = {
    {{"--year", "N", "the year of the exported dates (default 1968)", kExportModes},
     [](std::string_view value, ProgramOptions* options) {
       std::optional<uint64_t> year = wholeNumber(value, 4);
       // The limit of four digits gives the upper bound of 9999, so only the lower one is tested:
       // 1899 is refused and 1900 accepted.
       if (!year || *year < 1900) return Status::InvalidArgument("--year needs a year from 1900 to 9999");
       options->year = static_cast<int>(*year);
       return Status::Ok();
     }},
    {{"--call", "CALL", "the operator's call, for a save without its .LOG", kExportModes},
     [](std::string_view value, ProgramOptions* options) {
       options->call = value;
       return Status::Ok();
     }},
    {{"--check", "NN", "the operator's check, for a save without its .LOG", kExportModes},
     [](std::string_view value, ProgramOptions* options) {
       if (!wholeNumber(value, 4)) return Status::InvalidArgument("--check needs a number");
       // The number is only tested, not kept: the text is stored as typed behind one blank, so 07
       // becomes " 07" and keeps its zero.
       options->check = " " + std::string(value);
       return Status::Ok();
     }},
};

// The results of past games; each option chooses its mode.
const Row kResultsRows[] = {
    {{"--history", "", "list the best ten and the last ten games of the history",
      ModeBit(kHistoryMode), kHistoryMode}},
    {{"--summary", "FILE", "print a summary of the saved game FILE", ModeBit(kSummaryMode),
      kSummaryMode},
     [](std::string_view value, ProgramOptions* options) {
       options->saveName = value;
       return Status::Ok();
     }},
    {{"--report", "FILE", "write an HTML report of the saved game FILE to standard output",
      ModeBit(kReportMode), kReportMode},
     [](std::string_view value, ProgramOptions* options) {
       options->saveName = value;
       return Status::Ok();
     }},
};

const Row kInformationRows[] = {
    {{"--help", "", "show this text and end", platform::kEveryMode, platform::kNoMode, 'h'},
     [](std::string_view, ProgramOptions* options) {
       options->help = true;
       return Status::Ok();
     }},
    {{"--version", "", "show the version and end"},
     [](std::string_view, ProgramOptions* options) {
       options->version = true;
       return Status::Ok();
     }},
};
// clang-format on

// The whole table: the game's options, the session's, one row per export
// format (it chooses the export mode; its value is the save file), the
// export's details, the results of past games, then --help and --version.
std::vector<Row> optionRows() {
  std::vector<Row> rows(std::begin(kGameRows), std::end(kGameRows));
  for (const Row& row :
       platform::SessionOptionRows<ProgramOptions, &ProgramOptions::session>(kScriptedMode))
    rows.push_back(row);
  // These rows have no function to store their value; parseProgramOptions picks the file name out
  // of the parse result instead.
  for (const ExportFormatSpec& format : kExportFormats)
    rows.push_back({{format.option, "FILE", format.help, kExportModes, kExportMode}});
  rows.insert(rows.end(), std::begin(kExportDetailRows), std::end(kExportDetailRows));
  rows.insert(rows.end(), std::begin(kResultsRows), std::end(kResultsRows));
  rows.insert(rows.end(), std::begin(kInformationRows), std::end(kInformationRows));
  return rows;
}

}  // namespace

// Starts from fresh defaults, so nothing from an earlier call survives. After a failure the
// options may be partly filled and should not be used.
Status parseProgramOptions(const std::vector<std::string>& args, ProgramOptions* options) {
  *options = ProgramOptions{};
  std::vector<Row> rows = optionRows();
  platform::StatusOr<platform::ParsedArguments> parsed =
      platform::ParseOptions<ProgramOptions>(rows, kPlayMode, args, options);
  if (!parsed.ok()) return parsed.status();
  if (!parsed->operands.empty())
    return Status::InvalidArgument("unexpected argument " + parsed->operands.front());
  // With no option that chooses a mode, this is kPlayMode, the default handed to the parser above.
  options->mode = static_cast<ProgramMode>(parsed->mode);
  if (Status morse = checkMorseOptions(*options); !morse.ok()) return morse;
  if (options->mode == kExportMode) {
    // Export mode is entered only through an export row, so mode_row is set here. It is an index
    // into rows, which must therefore be the very table that was parsed.
    std::string_view option = rows[*parsed->mode_row].spec.name;
    for (const ExportFormatSpec& format : kExportFormats)
      if (format.option == option) options->exportFormat = &format;
    // There is no early exit, so if the row occurs more than once among the given options, the
    // last value is kept.
    for (const platform::ParsedOption& given : parsed->given)
      if (given.row == *parsed->mode_row) options->saveName = given.value;
  }
  return Status::Ok();
}

// The option list follows the table by itself, but the synopsis of the game, session and results
// options is written out by hand and must be changed along with their rows.
std::string usageText() {
  std::string exports;
  for (const ExportFormatSpec& format : kExportFormats) {
    // The bar goes only between formats: --cabrillo followed by --adif gives "--cabrillo FILE |
    // --adif FILE".
    if (!exports.empty()) exports += " | ";
    exports += std::string(format.option) + " FILE";
  }
  std::vector<Row> rows = optionRows();
  return "Usage: bravik [--seed N] [--cw WPM [--farnsworth WPM] [--tone HZ] [--cw-wav FILE]\n"
         "              [--copy]] [--keys FILE [--dump FILE] [--dump-attrs]]\n"
         "       bravik " +
         exports +
         " [--year N] [--call CALL] [--check NN]\n"
         "       bravik --history | --summary FILE | --report FILE\n"
         "A November Sweepstakes contest simulator for an 80 x 25 terminal.\n\n"
         "Options:\n" +
         platform::OptionHelp(platform::SpecsOf<ProgramOptions>(rows)) +
         "\nDADU.SS, the station list, is read from the current directory, else\n"
         "$XDG_DATA_HOME/bravik (~/.local/share/bravik), else the installed data folder,\n"
         "else beside the program. See the bravik(1) manual page for the commands.\n";
}

}  // namespace bravik
