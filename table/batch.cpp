#include "table/batch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"
#include "table/dates.h"
#include "table/error_sink.h"
#include "table/memo_lines.h"
#include "table/table_file.h"
#include "table/table_text.h"
#include "table/text_helpers.h"

namespace table {
namespace {

// The file codes whose detail is the name of the file that failed, so that
// the system's reason can follow it. (100 is also the engine's own "out of
// range" code, and 103 a state of the program's, so neither is here.)
constexpr int kFileCodes[] = {platform::kIoFileNotFound, platform::kIoPathNotFound,
                              platform::kIoTooManyFiles, platform::kIoAccessDenied,
                              platform::kIoFileExists,   platform::kIoWriteFault};

// Prints each report on standard error, with the system's reason after a
// file's name ("error 2: nope.DBF: No such file or directory"), and
// remembers that there was one.
class StreamSink : public ErrorSink {
 public:
  StreamSink(std::ostream& err, platform::FileSystem& files) : err_(err), files_(files) {}
  void Report(int code, std::string_view detail) override {
    ++count_;
    err_ << "tablepen: error " << code;
    std::string_view message = MessageOfCode(code);
    if (!message.empty()) err_ << ": " << message;
    std::string name = platform::Cp437ToUtf8(detail);
    err_ << ": " << name;
    if (std::find(std::begin(kFileCodes), std::end(kFileCodes), code) != std::end(kFileCodes)) {
      // A name cut for the report, or one the code page could not show,
      // names no file: its code's words are all there is.
      std::string reason = files_.Exists(name) || code != platform::kIoAccessDenied
                               ? files_.FailureReason(name, code)
                               : platform::IoCodeReason(code);
      if (!reason.empty()) err_ << ": " << reason;
    }
    err_ << "\n";
  }
  void Notice(std::string_view text) override {
    err_ << "tablepen: " << platform::Cp437ToUtf8(text) << "\n";
  }
  int count() const { return count_; }

 private:
  std::ostream& err_;
  platform::FileSystem& files_;
  int count_ = 0;
};

std::string CsvField(std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// A memo's text as the memo editor reads it, but not wrapped: a hard line
// end is a line end, a soft one joins the lines with a blank (none after a
// blank or a hyphen), and an empty last line is no line.
std::string MemoText(TableFile& table, int field) {
  std::string stored = table.StoredMemoText(table.FieldGetN(field));
  std::vector<std::string> lines(1);
  MemoByteReader reader;
  auto take = [&](MemoByteReader::Meaning meaning, uint8_t b) {
    std::string& line = lines.back();
    switch (meaning) {
      case MemoByteReader::Meaning::kCharacter:
        line += static_cast<char>(b);
        break;
      case MemoByteReader::Meaning::kSoftLineEnd:
        if (!line.empty() && line.back() != ' ' && line.back() != '-') line += ' ';
        break;
      case MemoByteReader::Meaning::kHardLineEnd:
        lines.emplace_back();
        break;
    }
  };
  for (char c : stored) reader.Feed(static_cast<uint8_t>(c), take);
  reader.Finish(take);
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += TableToUtf8(lines[i]);
  }
  return text;
}

// A field's value for the CSV, in UTF-8.
std::string CsvValue(TableFile& table, int field) {
  const FieldInfo& info = table.Field(field);
  std::string raw = TableToUtf8(table.RawField(field));
  switch (info.type) {
    case 'C':
      return TrimRight(raw);
    case 'N':
      return TrimLeft(TrimRight(raw));
    case 'D': {
      if (TrimRight(raw).empty()) return "";
      int32_t day = TextToDayNumber(raw);
      if (day == kNoDate) return TrimRight(raw);
      std::string stored = DayNumberToDbf(day);
      return stored.substr(0, 4) + "-" + stored.substr(4, 2) + "-" + stored.substr(6, 2);
    }
    case 'L': {
      char c = raw.empty() ? '?' : raw[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
      return "?";
    }
    case 'M':
      return MemoText(table, field);
    default:
      return TrimRight(raw);
  }
}

void WriteCsv(TableFile& table, std::ostream& out) {
  out << "_recno,_deleted";
  for (int f = 1; f <= table.FieldCount(); ++f)
    out << "," << CsvField(TableToUtf8(table.Field(f).name));
  out << "\r\n";
  int32_t before = table.current_record();
  table.GetRecord(kFirst);
  // A refused write ends the output: nothing more could reach the reader.
  while (!table.eof() && table.record_count() > 0 && out) {
    // A read that failed (reported) leaves the table where it was. An index
    // entry of a record the table no longer has is passed over; in physical
    // order the same read would fail again, so the output ends there.
    if (table.current_record() == before || table.current_record() < 1) {
      if (table.index_count() == 0) break;
    } else {
      out << table.current_record() << "," << (table.deleted() ? "*" : " ");
      for (int f = 1; f <= table.FieldCount(); ++f) out << "," << CsvField(CsvValue(table, f));
      out << "\r\n";
    }
    before = table.current_record();
    table.GetRecord(kNext);
  }
}

std::string Hex(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02Xh", value);
  return buffer;
}

void WriteInfo(TableFile& table, std::ostream& out) {
  const TableHeader& h = table.header();
  out << "Table: " << table.path() << "\n";
  out << "Version: " << Hex(h.version) << (h.has_memo ? " (with memo file)" : " (no memo file)")
      << "\n";
  if (h.has_memo) out << "Memo file: " << table.memo_path() << "\n";
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", h.year, h.month, h.day);
  out << "Last update: " << date << "\n";
  out << "Records: " << table.record_count() << "\n";
  out << "Header length: " << table.header_length() << "\n";
  out << "Record length: " << table.record_length() << "\n";
  out << "Fields: " << table.FieldCount() << "\n";
  out << "  #  Name        Type  Length  Decimals  Offset\n";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    const FieldInfo& info = table.Field(f);
    char line[96];
    std::snprintf(line, sizeof line, "%3d  %-10s  %c     %6d  %8d  %6d\n", f,
                  TableToUtf8(info.name).c_str(), info.type, info.length, info.decimals,
                  info.offset);
    out << line;
  }
  static constexpr const char* kStates[] = {"closed", "open", "changed"};
  out << "State: " << kStates[static_cast<int>(table.state())] << "\n";
}

}  // namespace

// What a command's code works on.
struct BatchRun {
  TableFile& table;
  const std::vector<std::string>& operands;  // TABLE first
  std::ostream& out;
  const StreamSink& sink;
  int reported_by_init;  // reports made while opening the table
  bool changed = false;  // files were replaced (problems reported on the way give status 4)
};

namespace {

bool RunInfo(BatchRun& run) {
  WriteInfo(run.table, run.out);
  return true;
}

bool RunCsv(BatchRun& run) {
  if (run.operands.size() == 2) {
    run.table.SetIndexes(run.operands[1]);
    if (run.table.index_count() == 0) return false;
  }
  // A record count cut to what the file holds is reported while opening;
  // the records present are still written out.
  if (run.sink.count() == run.reported_by_init) WriteCsv(run.table, run.out);
  return true;
}

bool RunPack(BatchRun& run) {
  TableFile& table = run.table;
  // Pack renumbers the records, so every index named is rebuilt with it,
  // each under its own file name from its own key expression.
  if (run.operands.size() == 2) {
    table.SetIndexes(run.operands[1]);
    if (table.index_count() == 0) return false;
  }
  int32_t before = table.record_count();
  if (!table.Pack()) return false;
  run.changed = true;
  run.out << "Packed " << table.path() << ": " << table.record_count() << " of " << before
          << " records kept\n";
  return true;
}

bool RunReindex(BatchRun& run) {
  const std::string& expression = run.operands[2];
  if (!run.table.Reindex(run.operands[1], expression)) return false;
  run.changed = true;
  run.out << "Indexed " << run.table.record_count() << " records on " << expression << "\n";
  return true;
}

// clang-format off
constexpr BatchCommand kBatchCommands[] = {
//   option       operands                  min max  help                                                  changes files
    {"--csv",     "TABLE [INDEX]",            1, 2, "write the table as CSV (in index order with INDEX)", false, RunCsv},
    {"--pack",    "TABLE [INDEX]",            1, 2, "remove deleted records, then rebuild the index",     true,  RunPack},
    {"--info",    "TABLE",                    1, 1, "describe the header, the fields and the state",      false, RunInfo},
    {"--reindex", "TABLE INDEX EXPRESSION",   3, 3, "build INDEX on the key EXPRESSION",                  true,  RunReindex},
};
// clang-format on

}  // namespace

std::span<const BatchCommand> BatchCommands() { return kBatchCommands; }

platform::OutputExits BatchOutputExits(const std::vector<std::string>& args) {
  for (const BatchCommand& row : kBatchCommands)
    if (!args.empty() && args[0] == row.option && row.changes_files)
      return platform::OutputExits{kExitChangedButReported, kExitChangedButReported};
  return platform::OutputExits{};
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunBatch(args, out, err, platform::PosixFiles(), platform::SystemClock());
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             platform::FileSystem& files, platform::Clock& clock) {
  const BatchCommand* command = nullptr;
  for (const BatchCommand& row : kBatchCommands)
    if (!args.empty() && args[0] == row.option) command = &row;
  if (command == nullptr) {
    err << "tablepen: no batch command given; see tablepen --help\n";
    return kExitUsage;
  }
  const std::vector<std::string> operands(args.begin() + 1, args.end());
  if (operands.size() < command->min_operands || operands.size() > command->max_operands) {
    err << "tablepen: " << command->option << " takes " << command->operands
        << "; see tablepen --help\n";
    return kExitUsage;
  }
  StreamSink sink(err, files);
  TableFile table(files, clock, sink);
  if (!table.Init(operands[0])) return kExitReported;
  BatchRun run{table, operands, out, sink, sink.count()};
  table.Open();
  if (!command->run(run)) return kExitReported;
  table.Close();
  if (sink.count() == 0) return kExitOk;
  return run.changed ? kExitChangedButReported : kExitReported;
}

}  // namespace table
