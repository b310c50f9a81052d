#include "table/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <istream>
#include <optional>
#include <streambuf>
#include <vector>

#include "platform/cp437.h"
#include "platform/standard_streams.h"
#include "table/code_page_choice.h"
#include "table/csv_import.h"
#include "table/csv_writer.h"
#include "table/error_sink.h"
#include "table/json_writer.h"
#include "table/progress.h"
#include "table/salvage.h"
#include "table/sql_writer.h"
#include "table/table_create.h"
#include "table/table_export.h"
#include "table/table_file.h"
#include "table/table_text.h"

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
    std::string name = platform::ReportTextToUtf8(detail);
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
    err_ << "tablepen: " << platform::ReportTextToUtf8(text) << "\n";
  }
  int count() const { return count_; }

 private:
  std::ostream& err_;
  platform::FileSystem& files_;
  int count_ = 0;
};

std::string Hex(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02Xh", value);
  return buffer;
}

// The flags --info lists after a field: "nullable binary" (none: "").
std::string FieldFlagWords(const FieldInfo& info) {
  struct FlagWord {
    uint8_t flag;
    const char* word;
  };
  static constexpr FlagWord kWords[] = {{kFieldSystem, "system"},
                                        {kFieldNullable, "nullable"},
                                        {kFieldBinary, "binary"},
                                        {kFieldAutoincrement, "autoincrement"}};
  std::string words;
  for (const FlagWord& w : kWords) {
    if ((info.flags & w.flag) == 0) continue;
    if (!words.empty()) words += ' ';
    words += w.word;
  }
  if ((info.flags & kFieldAutoincrement) != 0)
    words += " (next " + std::to_string(info.autoincrement_next) + ", step " +
             std::to_string(info.autoincrement_step) + ")";
  return words;
}

void WriteInfo(TableFile& table, std::ostream& out) {
  const TableHeader& h = table.header();
  out << "Table: " << table.path() << "\n";
  out << "Version: " << Hex(h.version) << (h.has_memo ? " (with memo file)" : " (no memo file)")
      << "\n";
  out << "Dialect: " << h.dialect_name << "\n";
  if (h.has_memo) {
    // The kind and block size, as its header gives them; nothing more for a
    // memo file that is missing or not of the table's kind (reported).
    out << "Memo file: " << table.memo_path();
    if (const uint32_t block_size = table.memo_block_size(); block_size > 0)
      out << " (" << MemoKindName(table.memo_kind()) << ", blocks of " << block_size << " bytes)";
    out << "\n";
  }
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", h.year, h.month, h.day);
  out << "Last update: " << date << "\n";
  out << "Code page: " << DescribeCodePage(table.code_page_choice()) << "\n";
  out << "Records: " << table.record_count() << "\n";
  out << "Header length: " << table.header_length() << "\n";
  out << "Record length: " << table.record_length() << "\n";
  if (h.has_structural_index())
    out << "Structural index: " << StructuralIndexExtension(h.dialect)
        << (table.ignore_structural_index() ? " (not kept up to date: reindex it in the program "
                                              "that owns it)"
                                            : "")
        << "\n";
  if (table.write_refusal() != WriteRefusal::kNone)
    out << "Read only: " << table.WriteRefusalReason() << "\n";
  out << "Fields: " << table.FieldCount() << "\n";
  out << "  #  Name        Type  Length  Decimals  Offset\n";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    const FieldInfo& info = table.Field(f);
    char line[96];
    std::snprintf(line, sizeof line, "%3d  %-10s  %c     %6d  %8d  %6d", f,
                  table.code_page().ToUtf8(info.name).c_str(), info.type, info.length,
                  info.decimals, info.offset);
    out << line;
    const std::string flags = FieldFlagWords(info);
    if (!flags.empty()) out << "  " << flags;
    out << "\n";
  }
  static constexpr const char* kStates[] = {"closed", "open", "changed"};
  out << "State: " << kStates[static_cast<int>(table.state())] << "\n";
}

// "--quiet" may come anywhere among the operands: no progress line then.
constexpr std::string_view kQuietOption = "--quiet";
// "--ignore-structural-index" too: the table may be written although it has
// a structural index.
constexpr std::string_view kIgnoreStructuralIndexOption = "--ignore-structural-index";
// "--encoding NAME" (or "--encoding=NAME") too: the table's code page.
constexpr std::string_view kEncodingOption = "--encoding";

// Pack's and Reindex's progress on the meter.
class MeterProgress : public Progress {
 public:
  explicit MeterProgress(ProgressMeter* meter) : meter_(meter) {}
  void Start(ProgressKind kind, int64_t total) override {
    if (meter_ != nullptr) meter_->Start(kind == ProgressKind::kPack ? "pack" : "reindex", total);
  }
  void Step(int64_t record) override {
    if (meter_ != nullptr) meter_->Step(record);
  }
  void End() override {
    if (meter_ != nullptr) meter_->Finish();
  }

 private:
  ProgressMeter* meter_;
};

// Reads a file through the platform's files, a piece at a time, as a stream.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(platform::File& file) : file_(file), buffer_(64 * 1024) {}
  int result() const { return result_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    platform::StatusOr<size_t> done = file_.ReadAt(at_, buffer_.data(), buffer_.size());
    result_ = done.status().number();
    if (!done.ok() || *done == 0) return traits_type::eof();
    at_ += *done;
    setg(buffer_.data(), buffer_.data(), buffer_.data() + *done);
    return traits_type::to_int_type(*gptr());
  }

 private:
  platform::File& file_;
  std::vector<char> buffer_;
  uint64_t at_ = 0;
  int result_ = platform::kIoOk;
};

}  // namespace

// What a command's code works on.
struct BatchRun {
  TableFile& table;                          // opened unless the command's opens_table is false
  const std::vector<std::string>& operands;  // TABLE first
  std::ostream& out;
  std::ostream& err;
  StreamSink& sink;
  int reported_by_init;  // reports made while opening the table
  bool changed = false;  // files were replaced (problems reported on the way give status 4)
  platform::FileSystem& files;
  platform::Clock& clock;
  std::istream* in;                 // standard input; null when there is none
  ProgressMeter* progress;          // null: no progress line
  const CodePage* given_code_page;  // --encoding; null when not given
};

namespace {

bool RunInfo(BatchRun& run) {
  WriteInfo(run.table, run.out);
  return true;
}

// --csv, --json and --sql: the table through its encoder. A refused write
// ends the output (nothing more could reach the reader); the caller's
// checked output reports it.
bool RunExport(BatchRun& run, RowEncoder& encoder) {
  if (run.operands.size() == 2) {
    run.table.SetIndexes(run.operands[1]);
    if (run.table.index_count() == 0) return false;
  }
  // A record count cut to what the file holds is reported while opening;
  // the records present are still written out.
  int64_t rows = 0;
  if (run.sink.count() == run.reported_by_init)
    (void)ExportTable(run.table, encoder, run.out, run.progress, &rows);
  return true;
}

bool RunCsv(BatchRun& run) {
  CsvWriter encoder;
  return RunExport(run, encoder);
}

bool RunJson(BatchRun& run) {
  JsonWriter encoder;
  return RunExport(run, encoder);
}

bool RunSql(BatchRun& run) {
  SqlWriter encoder;
  return RunExport(run, encoder);
}

// Marks the table `path` as being in `page`: header byte 29 when the
// language-driver table has a code for it, else (or also, when a .cpg is
// there, which would win over byte 29) its .cpg file. Says what it did.
bool MarkCodePage(BatchRun& run, TableFile& table, const CodePage& page) {
  const std::optional<uint8_t> code = LanguageDriverOfCodePage(page.name());
  const std::string cpg = CpgPathOf(run.files, table.path());
  const bool cpg_there = run.files.Exists(cpg);
  if (!table.BeginWrites()) return false;
  bool ok = true;
  if (code) {
    ok = table.WriteLanguageDriver(*code);
    if (ok)
      run.out << "Wrote byte 29 = " << Hex(*code) << " (" << page.name() << ") into "
              << table.path() << "\n";
  }
  if (ok && (!code || cpg_there)) {
    std::string written;
    platform::Status status = WriteCpgFile(run.files, table.path(), page, &written);
    if (status.ok()) {
      run.out << "Wrote " << written << ": " << CpgTextOf(page) << "\n";
    } else {
      run.sink.Report(status.number(), status.message());
      ok = false;
    }
  }
  table.EndWrites();
  if (ok) run.changed = true;
  return ok;
}

// The code page named by --set-encoding's second operand.
platform::Status CheckSetEncoding(const std::vector<std::string>& operands) {
  return CodePage::Named(operands[1]).status();
}

bool RunSetEncoding(BatchRun& run) {
  if (run.sink.count() != run.reported_by_init) return false;  // a damaged table
  return MarkCodePage(run, run.table, *CodePage::Named(run.operands[1]));
}

bool RunCreate(BatchRun& run) {
  std::string made;
  platform::Status status =
      CreateTable(run.files, run.clock, run.operands[0], run.operands[1], &made);
  if (!status.ok()) {
    run.sink.Report(status.number(), status.message());
    return false;
  }
  run.changed = true;
  run.out << "Created " << made << "\n";
  if (run.given_code_page != nullptr) {
    TableFile made_table(run.files, run.clock, run.sink);
    if (!made_table.Init(made)) return false;
    made_table.Open();
    if (!MarkCodePage(run, made_table, *run.given_code_page)) return false;
  }
  return true;
}

bool RunAppendCsv(BatchRun& run) {
  TableFile& table = run.table;
  if (run.sink.count() != run.reported_by_init) return false;  // a damaged table
  std::string names;
  for (size_t i = 2; i < run.operands.size(); ++i)
    names += (names.empty() ? "" : ",") + run.operands[i];
  if (!names.empty()) {
    table.SetIndexes(names);
    if (run.sink.count() != 0) return false;
  }
  const std::string& csv = run.operands[1];
  int64_t appended = 0;
  if (csv == "-") {
    if (run.in == nullptr) {
      run.sink.Report(platform::kIoFileNotOpen, "standard input");
      return false;
    }
    appended = AppendCsv(table, *run.in, "standard input", run.sink, run.progress);
  } else {
    platform::StatusOr<std::unique_ptr<platform::File>> file =
        run.files.Open(csv, platform::OpenMode::kRead);
    if (!file.ok()) {
      run.sink.Report(file.status().number(), csv);
      return false;
    }
    FileStreamBuffer buffer(**file);
    std::istream stream(&buffer);
    appended = AppendCsv(table, stream, csv, run.sink, run.progress);
    if (buffer.result() != platform::kIoOk) run.sink.Report(buffer.result(), csv);
  }
  run.changed = appended > 0;
  if (run.sink.count() == 0)
    run.out << "Appended " << appended << " records to " << table.path() << "\n";
  return true;
}

bool RunSalvage(BatchRun& run) {
  SalvageResult result;
  platform::Status status =
      SalvageTable(run.files, run.clock, run.operands[0], run.operands[1], run.progress, &result);
  for (const std::string& finding : result.findings)
    run.err << "tablepen: salvage: " << finding << "\n";
  if (!status.ok()) {
    run.sink.Report(status.number(), status.message());
    return false;
  }
  run.changed = true;
  if (result.findings.empty()) run.err << "tablepen: salvage: no damage found\n";
  run.out << "Salvaged " << result.records << " records";
  if (!result.memo_path.empty()) run.out << " and " << result.memos << " memos";
  run.out << " into " << result.table_path;
  if (!result.memo_path.empty()) run.out << " and " << result.memo_path;
  run.out << "\n";
  // Byte 29 came along in the header; a .cpg beside the damaged table (or
  // --encoding) names the new table's code page too.
  std::optional<CodePage> page;
  if (run.given_code_page != nullptr) {
    page = *run.given_code_page;
  } else {
    RecordingSink quiet;
    const CodePageChoice choice = ChooseCodePage(run.files, run.operands[0], 0, quiet);
    if (choice.source == CodePageSource::kCpgFile) page = choice.page;
  }
  if (page) {
    TableFile made_table(run.files, run.clock, run.sink);
    if (!made_table.Init(result.table_path)) return false;
    made_table.Open();
    if (!MarkCodePage(run, made_table, *page)) return false;
  }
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
//   option          operands                  min max       help                                                  changes files
    {"--csv",        "TABLE [INDEX]",            1, 2,        "write the table as CSV (in index order with INDEX)", false, RunCsv},
    {"--json",       "TABLE [INDEX]",            1, 2,        "write the table as JSON, one object a line",         false, RunJson},
    {"--sql",        "TABLE [INDEX]",            1, 2,        "write the table as an SQL script (SQLite, PostgreSQL)", false, RunSql},
    {"--pack",       "TABLE [INDEX]",            1, 2,        "remove deleted records, then rebuild the index",     true,  RunPack},
    {"--info",       "TABLE",                    1, 1,        "describe the header, the fields and the state",      false, RunInfo},
    {"--reindex",    "TABLE INDEX EXPRESSION",   3, 3,        "build INDEX on the key EXPRESSION",                  true,  RunReindex},
    {"--create",     "TABLE FIELDS",             2, 2,        "make an empty table, FIELDS as \"NAME C(20), AGE N(3)\"", true, RunCreate, false},
    {"--append-csv", "TABLE FILE.csv [INDEX...]", 2, SIZE_MAX, "append the rows of a CSV file (- for standard input)", true, RunAppendCsv},
    {"--salvage",    "TABLE NEWTABLE",           2, 2,        "copy what can be read of a damaged table into NEWTABLE", true, RunSalvage, false},
    {"--set-encoding", "TABLE NAME",             2, 2,        "mark the table's code page (byte 29, else a .cpg file)", true, RunSetEncoding, true, CheckSetEncoding},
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

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool quiet) {
  ProgressMeter progress(err, !quiet && platform::StandardErrorIsTerminal(),
                         platform::MonotonicSeconds);
  return RunBatch(args, out, err, platform::PosixFiles(), platform::SystemClock(), &std::cin,
                  &progress);
}

int RunBatch(const std::vector<std::string>& given, std::ostream& out, std::ostream& err,
             platform::FileSystem& files, platform::Clock& clock, std::istream* in,
             ProgressMeter* progress) {
  std::vector<std::string> args;
  bool ignore_structural_index = false;
  std::optional<std::string> encoding;
  for (size_t i = 0; i < given.size(); ++i) {
    const std::string& arg = given[i];
    if (arg == kQuietOption) {
      progress = nullptr;
    } else if (arg == kIgnoreStructuralIndexOption) {
      ignore_structural_index = true;
    } else if (arg == kEncodingOption && i + 1 < given.size()) {
      encoding = given[++i];
    } else if (arg.starts_with(std::string(kEncodingOption) + "=")) {
      encoding = arg.substr(kEncodingOption.size() + 1);
    } else {
      args.push_back(arg);
    }
  }
  std::optional<CodePage> given_code_page;
  if (encoding) {
    platform::StatusOr<CodePage> page = CodePage::Named(*encoding);
    if (!page.ok()) {
      err << "tablepen: " << page.status().message() << "\n";
      return kExitUsage;
    }
    given_code_page = *page;
  }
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
  if (command->check != nullptr) {
    if (platform::Status status = command->check(operands); !status.ok()) {
      err << "tablepen: " << status.message() << "\n";
      return kExitUsage;
    }
  }
  StreamSink sink(err, files);
  TableFile table(files, clock, sink);
  table.set_ignore_structural_index(ignore_structural_index);
  MeterProgress engine_progress(progress);
  table.set_progress(&engine_progress);
  table.set_given_code_page(given_code_page);
  if (command->opens_table && !table.Init(operands[0])) return kExitReported;
  BatchRun run{table, operands,     out,      err,
               sink,  sink.count(), false,    files,
               clock, in,           progress, given_code_page ? &*given_code_page : nullptr};
  if (command->opens_table) table.Open();
  const bool went_on = command->run(run);
  table.Close();
  if (!went_on) return run.changed ? kExitChangedButReported : kExitReported;
  if (sink.count() == 0) return kExitOk;
  return run.changed ? kExitChangedButReported : kExitReported;
}

}  // namespace table
