// The exports and imports against real consumers: every fixture's --json
// through jq and Python's json module, its --sql loaded into SQLite (the
// sqlite3 program) and into a PostgreSQL server this test starts on a Unix
// socket in a temporary directory (and stops), with the rows each returns
// compared with --csv; the round trip --create + --append-csv of --csv;
// indexes after --append-csv walked by XBase::Index; salvaged tables read by
// dbfread. A tool that is missing skips its test with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/test_shell.h"
#include "table/batch.h"
#include "table/data_io_fixture.h"
#include "table/table_file.h"

namespace table {
namespace {

namespace fs = std::filesystem;
using testing::MemoBytes;
using testing::MemoRef;
using testing::TableBytes;

std::string SourceDir() {
  const char* dir = std::getenv("RADIO_SOURCE_DIR");
  return dir ? dir : ".";
}

using platform::testing::RunShell;
using platform::testing::SystemPython;

bool Have(const std::string& command) {
  int status = 0;
  RunShell(command + " >/dev/null", &status);
  return status == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Fields apart by 1Fh, rows by 1Eh, NULL as 15h (none of them in any text
// an export writes), in the shell's own words.
const std::string kSeparators =
    "-separator \"$(printf '\\037')\" -newline \"$(printf '\\036')\" -nullvalue \"$(printf "
    "'\\025')\"";
const std::string kPsqlSeparators =
    "-F \"$(printf '\\037')\" -R \"$(printf '\\036')\" -P null=\"$(printf '\\025')\"";

// One test table: its stem and the letters of its field types.
struct Fixture {
  std::string stem;
  std::string types;
};

// Writes every fixture into `dir` and returns them.
std::vector<Fixture> WriteFixtures(const std::string& dir) {
  platform::MemoryFileSystem memory;
  testing::WriteMixedTable(memory, "MIX");
  std::vector<int> starts;
  memory.Bytes("CLUB.DBT") = MemoBytes({"line one\r\nsaid \"hi\"", "soft\x8D\nwrap"}, &starts);
  memory.Bytes("CLUB.DBF") = TableBytes(
      {{"CALL", 'C', 6}, {"AGE", 'N', 4}, {"SINCE", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}},
      {" W1AW    12199001 5T" + MemoRef(starts[0]), "*K3\x84X     7        ?          ",
       " AB,C  -3.520050305f" + MemoRef(starts[1])},
      true);
  // Every byte but 0 in a text, and texts that would end a string or a
  // statement if they were not quoted.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  memory.Bytes("BYTES.DBF") =
      TableBytes({{"T", 'C', 254}, {"N", 'N', 3}},
                 {" " + all.substr(0, 254) + "  1", " " + all.substr(254) + "  2",
                  " '); DROP TABLE \"BYTES\"; --  3", " \\'\\\"$$ $a$ E'\\x41'  4"});
  memory.Bytes("EMPTY.DBF") = TableBytes({{"A", 'C', 1}, {"D", 'D', 8}}, {});
  std::vector<std::string> many;
  for (int i = 0; i < 5003; ++i) {
    char record[32];
    std::snprintf(record, sizeof record, "%c%-10d%8d%c", i % 7 ? ' ' : '*', i, 19700101 + i % 28,
                  "TFYN?"[i % 5]);
    many.push_back(record);
  }
  memory.Bytes("MANY.DBF") = TableBytes({{"ID", 'C', 10}, {"DAY", 'D', 8}, {"OK", 'L', 1}}, many);
  for (const char* name :
       {"MIX.DBF", "MIX.DBT", "CLUB.DBF", "CLUB.DBT", "BYTES.DBF", "EMPTY.DBF", "MANY.DBF"}) {
    const std::vector<uint8_t>& bytes = memory.Bytes(name);
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return {
      {"MIX", "CN0N2DLM"}, {"CLUB", "CN0DLM"}, {"BYTES", "CN0"}, {"EMPTY", "CD"}, {"MANY", "CDL"}};
}

class DataInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeScratchDirectory("data-interop");
    ASSERT_FALSE(dir_.empty());
    fixtures_ = WriteFixtures(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs a batch option on the machine's files; writes standard output to
  // `into` (a file in the directory) when it is given.
  int Batch(const std::vector<std::string>& args, const std::string& into = "") {
    std::vector<std::string> full = args;
    // Names of files are in the directory; a field list or a key expression is not.
    const size_t names = args[0] == "--create" ? 2 : args[0] == "--reindex" ? 3 : args.size();
    for (size_t i = 1; i < names; ++i) full[i] = dir_ + "/" + full[i];
    std::ostringstream out, err;
    const int status = RunBatch(full, out, err, platform::PosixFiles(), clock_);
    EXPECT_EQ(err.str(), "") << args[0];
    if (!into.empty()) std::ofstream(dir_ + "/" + into, std::ios::binary) << out.str();
    return status;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Python(const std::string& script) const {
    return SystemPython() + " " + Quoted(SourceDir() + "/table/testdata/" + script);
  }

  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
  std::string dir_;
  std::vector<Fixture> fixtures_;
};

TEST_F(DataInteropTest, JsonReadByJqAndPython) {
  if (!Have("jq --version") || !Have(SystemPython() + " -c 'import json'"))
    GTEST_SKIP() << "jq or python3 is missing";
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.stem);
    ASSERT_EQ(Batch({"--json", f.stem}, f.stem + ".ndjson"), 0);
    ASSERT_EQ(Batch({"--csv", f.stem}, f.stem + ".csv"), 0);
    int status = 0;
    std::string out = RunShell("jq -r ._recno " + Quoted(Path(f.stem + ".ndjson")), &status);
    EXPECT_EQ(status, 0) << out;
    std::string recnos;
    std::istringstream rows(Read(f.stem + ".csv"));
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row))
      if (!row.empty() && row[0] >= '0' && row[0] <= '9')
        recnos += row.substr(0, row.find(',')) + "\n";
    EXPECT_EQ(out, recnos);
    out = RunShell(Python("check_json.py") + " " + Quoted(Path(f.stem + ".ndjson")) + " " +
                       Quoted(Path(f.stem + ".csv")) + " " + f.types,
                   &status);
    EXPECT_EQ(status, 0) << out;
  }
}

TEST_F(DataInteropTest, SqlLoadedBySqlite) {
  if (!Have("sqlite3 -version") || !Have(SystemPython() + " -c 'import csv'"))
    GTEST_SKIP() << "sqlite3 or python3 is missing";
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.stem);
    ASSERT_EQ(Batch({"--sql", f.stem}, f.stem + ".sql"), 0);
    ASSERT_EQ(Batch({"--csv", f.stem}, f.stem + ".csv"), 0);
    int status = 0;
    std::string out = RunShell(
        "sqlite3 -bail " + Quoted(Path(f.stem + ".db")) + " < " + Quoted(Path(f.stem + ".sql")),
        &status);
    ASSERT_EQ(status, 0) << out;
    out = RunShell("sqlite3 -batch " + kSeparators + " " + Quoted(Path(f.stem + ".db")) +
                       " 'SELECT * FROM \"" + f.stem + "\" ORDER BY 1' > " +
                       Quoted(Path(f.stem + ".rows")),
                   &status);
    ASSERT_EQ(status, 0) << out;
    out = RunShell(Python("compare_rows.py") + " " + Quoted(Path(f.stem + ".csv")) + " " +
                       Quoted(Path(f.stem + ".rows")) + " " + f.types,
                   &status);
    EXPECT_EQ(status, 0) << out;
  }
}

// A PostgreSQL server of its own, on a Unix socket in a temporary directory.
class PostgresServer {
 public:
  // Starts one; error() says why when it could not.
  explicit PostgresServer(const std::string& dir) : dir_(dir) {
    int status = 0;
    std::string bin = RunShell("ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1", &status);
    while (!bin.empty() && bin.back() == '\n') bin.pop_back();
    if (status != 0 || bin.empty() || access((bin + "/initdb").c_str(), X_OK) != 0) {
      error_ = "no initdb under /usr/lib/postgresql";
      return;
    }
    // initdb refuses to run as root: the server then runs as postgres.
    const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    if (geteuid() == 0) RunShell("chown postgres " + Quoted(dir_), &status);
    pg_ctl_ = as + Quoted(bin + "/pg_ctl") + " -D " + Quoted(dir_ + "/data");
    std::string out = RunShell(as + Quoted(bin + "/initdb") + " -D " + Quoted(dir_ + "/data") +
                                   " -A trust -U postgres --no-sync -E UTF8 --locale=C.UTF-8",
                               &status);
    if (status != 0) {
      error_ = "initdb failed: " + out;
      return;
    }
    out = RunShell(pg_ctl_ + " -w -t 30 -l " + Quoted(dir_ + "/log") + " -o \"-k " + dir_ +
                       " -c listen_addresses='' -F\" start",
                   &status);
    if (status != 0) {
      error_ = "the server did not start: " + out;
      return;
    }
    running_ = true;
  }
  ~PostgresServer() {
    int status = 0;
    if (running_) RunShell(pg_ctl_ + " -m fast -w stop", &status);
  }
  const std::string& error() const { return error_; }
  // psql on the server's socket, as the postgres user.
  std::string Psql() const {
    return "psql -X -q -v ON_ERROR_STOP=1 -h " + Quoted(dir_) + " -U postgres -d postgres";
  }

 private:
  std::string dir_;
  std::string pg_ctl_;
  std::string error_;
  bool running_ = false;
};

TEST_F(DataInteropTest, SqlLoadedByPostgres) {
  if (!Have("psql --version") || !Have(SystemPython() + " -c 'import csv'"))
    GTEST_SKIP() << "psql or python3 is missing";
  // A directory of its own under the system's temporary directory: the
  // server's user must reach it, and a socket's path must be short.
  std::string server_dir = (fs::temp_directory_path() / "pg-XXXXXX").string();
  ASSERT_NE(mkdtemp(server_dir.data()), nullptr);
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() { fs::remove_all(path); }
  } removed{server_dir};
  PostgresServer server(server_dir);  // stopped before its directory goes
  if (!server.error().empty()) GTEST_SKIP() << "no PostgreSQL server: " << server.error();
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.stem);
    ASSERT_EQ(Batch({"--sql", f.stem}, f.stem + ".sql"), 0);
    ASSERT_EQ(Batch({"--csv", f.stem}, f.stem + ".csv"), 0);
    int status = 0;
    std::string out = RunShell(server.Psql() + " -f " + Quoted(Path(f.stem + ".sql")), &status);
    ASSERT_EQ(status, 0) << out;
    out = RunShell(server.Psql() + " -A -t " + kPsqlSeparators + " -c 'SELECT * " + "FROM \"" +
                       f.stem + "\" ORDER BY 1' > " + Quoted(Path(f.stem + ".rows")),
                   &status);
    ASSERT_EQ(status, 0) << out;
    // PostgreSQL rounds a number to its column's scale (CLUB's N(4) holds -3.5).
    out = RunShell(Python("compare_rows.py") + " --rounded " + Quoted(Path(f.stem + ".csv")) + " " +
                       Quoted(Path(f.stem + ".rows")) + " " + f.types,
                   &status);
    EXPECT_EQ(status, 0) << out;
  }
}

// The field list --create takes for the fields of a table.
std::string FieldList(const std::vector<FieldInfo>& fields) {
  std::string list;
  for (const FieldInfo& f : fields) {
    list += (list.empty() ? "" : ", ") + f.name + " " + f.type;
    if (f.type == 'C' || f.type == 'N') {
      list += "(" + std::to_string(f.length);
      if (f.decimals > 0) list += "," + std::to_string(f.decimals);
      list += ")";
    }
  }
  return list;
}

TEST_F(DataInteropTest, RoundTripOfEveryFixture) {
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.stem);
    RecordingSink sink;
    TableFile table(platform::PosixFiles(), clock_, sink);
    ASSERT_TRUE(table.Init(Path(f.stem)));
    const std::string list = FieldList(table.fields());
    ASSERT_EQ(Batch({"--csv", f.stem}, f.stem + ".csv"), 0);
    std::string csv = Read(f.stem + ".csv");
    if (f.stem == "MIX") {
      // Its record 3 holds a date that is no date: --csv writes what is
      // stored, which --append-csv refuses.
      std::ostringstream err;
      ASSERT_EQ(
          RunBatch({"--create", Path("again"), list}, err, err, platform::PosixFiles(), clock_), 0);
      EXPECT_EQ(RunBatch({"--append-csv", Path("again"), Path(f.stem + ".csv")}, err, err,
                         platform::PosixFiles(), clock_),
                1);
      EXPECT_NE(err.str().find("line 5, column 6 (SINCE): \"2000023\" is not a date"),
                std::string::npos)
          << err.str();
      fs::remove(Path("again.DBF"));
      fs::remove(Path("again.DBT"));
      csv.replace(csv.find("2000023"), 7, "");
      std::ofstream(Path(f.stem + ".csv"), std::ios::binary) << csv;
    }
    ASSERT_EQ(Batch({"--create", "again", list}), 0);
    ASSERT_EQ(Batch({"--append-csv", "again", f.stem + ".csv"}), 0);
    ASSERT_EQ(Batch({"--csv", "again"}, "again.csv"), 0);
    EXPECT_EQ(Read("again.csv"), csv);
    fs::remove(Path("again.DBF"));
    fs::remove(Path("again.DBT"));
  }
}

TEST_F(DataInteropTest, IndexesAfterAppendWalkedByXBase) {
  if (!Have("perl -MXBase::Index -e 1"))
    GTEST_SKIP() << "XBase::Index (libdbd-xbase-perl) is missing";
  ASSERT_EQ(Batch({"--reindex", "CLUB", "bycall", "CALL"}), 0);
  ASSERT_EQ(Batch({"--reindex", "CLUB", "byage", "AGE"}), 0);
  ASSERT_EQ(Batch({"--reindex", "CLUB", "bydate", "SINCE"}), 0);
  std::string csv = "CALL,AGE,SINCE\n";
  for (int i = 0; i < 600; ++i)  // enough to split pages
    csv += "C" + std::to_string((i * 7919) % 1000) + "," + std::to_string(i % 97 - 40) + ",19" +
           std::to_string(50 + i % 50) + "-0" + std::to_string(1 + i % 9) + "-1" +
           std::to_string(i % 10) + "\n";
  std::ofstream(Path("more.csv"), std::ios::binary) << csv;
  ASSERT_EQ(Batch({"--append-csv", "CLUB", "more.csv", "bycall", "byage", "bydate"}), 0);
  for (const char* index : {"bycall", "byage", "bydate"}) {
    SCOPED_TRACE(index);
    int status = 0;
    const std::string walk =
        RunShell("perl " + Quoted(SourceDir() + "/table/testdata/ndx_walk.pl") + " " +
                     Quoted(Path(std::string(index) + ".NDX")),
                 &status);
    ASSERT_EQ(status, 0) << walk;
    std::string theirs;
    std::istringstream lines(walk);
    for (std::string line; std::getline(lines, line);)
      theirs += line.substr(0, line.find('\t')) + " ";
    ASSERT_EQ(Batch({"--csv", "CLUB", index}, "ordered.csv"), 0);
    std::string ours;
    std::istringstream rows(Read("ordered.csv"));
    std::string row;
    std::getline(rows, row);
    for (; std::getline(rows, row);)
      if (!row.empty() && row[0] >= '0' && row[0] <= '9')
        ours += row.substr(0, row.find(',')) + " ";
    EXPECT_EQ(theirs, ours);
    EXPECT_EQ(std::count(theirs.begin(), theirs.end(), ' '), 603);
  }
}

TEST_F(DataInteropTest, SalvagedTablesReadByDbfread) {
  if (!Have(SystemPython() + " -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread is missing";
  std::string dbf = Read("CLUB.DBF");
  dbf[8] = char(0xF1), dbf[9] = char(0xFF);  // header length 65521
  dbf[4] = 100;                              // 100 records
  dbf.resize(dbf.size() - 12);               // the last record cut
  std::ofstream(Path("BAD.DBF"), std::ios::binary) << dbf;
  fs::copy_file(Path("CLUB.DBT"), Path("BAD.DBT"));
  std::ostringstream out, err;
  ASSERT_EQ(
      RunBatch({"--salvage", Path("BAD"), Path("GOOD")}, out, err, platform::PosixFiles(), clock_),
      0);
  EXPECT_NE(err.str().find("header says 100 records, the file holds 2 whole records and 19 bytes "
                           "of a 3rd at offset"),
            std::string::npos)
      << err.str();
  int status = 0;
  const std::string read = RunShell(
      "cd " + Quoted(dir_) + " && " + SystemPython() +
          " -c 'import dbfread; t = dbfread.DBF(\"GOOD.DBF\", load=True, encoding=\"cp437\"); "
          "print(len(t.records), len(t.deleted), [r[\"NOTE\"] for r in "
          "t.records], t.records[0][\"SINCE\"])'",
      &status);
  EXPECT_EQ(status, 0) << read;
  EXPECT_EQ(read, "1 1 ['line one\\r\\nsaid \"hi\"'] 1990-01-05\n");
}

}  // namespace
}  // namespace table
