// Tables and memos written here are read back by independent readers
// (python3-dbf and python3-dbfread from Debian), and tables those tools
// write are read here. Skipped when no python3 has both modules.
//
// python3-dbf ends a memo text at two 1Ah bytes, dbfread at the first: the
// engine writes two, so both read every memo whole, before and after a pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/test_shell.h"
#include "table/batch.h"
#include "table/table_file.h"
#include "table/table_fixture.h"
#include "table/text_helpers.h"

namespace table {
namespace {

namespace fs = std::filesystem;

// The system's own python3 (/usr/bin, where the distribution's readers
// live) when it can import both readers, else the first such python3 on
// PATH, or "". A python3 earlier on PATH (a pyenv, a virtualenv) may hold
// other versions of the readers.
std::string FindPython() {
  const char* path = std::getenv("PATH");
  // /usr/bin is put in front and may come up again from PATH; an unset PATH leaves it as the only
  // directory searched.
  std::stringstream dirs("/usr/bin:" + std::string(path != nullptr ? path : ""));
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry stands for the current directory by convention; it is passed over here.
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / "python3";
    // This cheap test spares starting a shell for directories that hold no python3.
    if (access(candidate.c_str(), X_OK) != 0) continue;
    std::string command = "'" + candidate.string() + "' -c 'import dbf, dbfread' >/dev/null 2>&1";
    // Only the exit status counts: a failed import of either module makes it nonzero, and the
    // search goes on.
    if (std::system(command.c_str()) == 0) return candidate.string();
  }
  return "";
}

// Each test works in a scratch directory where the engine and the Python scripts take turns on the
// same files. The engine's side must have closed or flushed a file before a script reads it, and
// the scripts close theirs before the engine opens them.
class InteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = FindPython();
    // Skipping here keeps the test body from running, but GoogleTest still calls TearDown, which
    // is why that one checks for an empty dir_.
    if (python_.empty()) GTEST_SKIP() << "no python3 with the dbf and dbfread modules";
    dir_ = testing::MakeScratchDirectory("interop");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The script runs inside dir_, so it can name its files without a path. A failing script reports
  // its output, and the text is still returned for the caller to compare.
  std::string Python(const std::string& script) {
    int status = 0;
    std::string out = platform::testing::RunPythonIn(dir_.string(), script, &status, python_);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Replaces the memo of the current record. WriteMemo yields the text that refers to the stored
  // memo, and this goes into the field; the record itself changes on disk only once the caller
  // appends or puts it.
  void SetMemo(TableFile& table, int field, const std::vector<std::string>& lines) {
    table.ReadMemo(table.FieldGetN(field));
    table.memo_lines().lines.clear();
    for (const std::string& line : lines) table.memo_lines().lines.push_back({line, kHardLineEnd});
    table.FieldPutN(field, table.WriteMemo());
  }

  std::string python_;
  fs::path dir_;
  RecordingSink sink_;
  // A fixed day keeps anything the engine dates from depending on when the test runs.
  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
};

// Both readers print each record as one line: deleted flag, then the fields.
constexpr const char* kReadBoth = R"(
import dbf, dbfread
t = dbf.Table('PEOPLE.DBF', codepage='cp437')
t.open()
for r in t:
    memo = r.notes
    if isinstance(memo, bytes): memo = memo.decode('cp437')
    print('dbf', dbf.is_deleted(r), r.name.strip(), r.qty, r.born, r.ok, repr(memo))
t.close()
# dbfread leaves deleted records out of .records.
for r in dbfread.DBF('PEOPLE.DBF', load=True, encoding='cp437', ignore_missing_memofile=False).records:
    print('dbfread', r['NAME'], r['QTY'], r['BORN'], r['OK'], repr(r['NOTES']))
)";

TEST_F(InteropTest, IndependentReadersReadWhatWeWrite) {
  platform::FileSystem& files = platform::PosixFiles();
  {
    // The table starts with no records, so every record the readers see was written by the engine.
    // The stream is a temporary and closes at the end of the statement, before Open needs the
    // file.
    std::ofstream(dir_ / "PEOPLE.DBF", std::ios::binary)
        << testing::Text(testing::TableBytes({{"NAME", 'C', 12},
                                              {"QTY", 'N', 8, 2},
                                              {"BORN", 'D', 8},
                                              {"OK", 'L', 1},
                                              {"NOTES", 'M', 10}},
                                             {}, true));
    std::ofstream(dir_ / "PEOPLE.DBT", std::ios::binary) << testing::Text(testing::MemoBytes({}));
  }
  TableFile table(files, clock_, sink_);
  // The name is given in lower case and without extension, while the file is PEOPLE.DBF, so
  // finding it is tested as well.
  ASSERT_TRUE(table.Init((dir_ / "people").string()));
  table.Open();
  // The rows hold the awkward cases: a blank date, an empty memo, a negative number, a letter
  // outside ASCII (81h is u with diaeresis in code page 437) and a memo longer than one 512-byte
  // block.
  struct Row {
    const char* name;
    double qty;
    const char* born;
    const char* ok;
    std::vector<std::string> memo;
  } const kRows[] = {
      {"Ada", 12.5, "19900105", "T", {"first line", "second line"}},
      {"Gone", 1, "        ", "F", {"deleted"}},
      {"M\x81ller", -3.25, "20050305", "F", {}},
      {"Long",
       1000,
       "21000228",
       "T",
       {std::string(200, 'x'), std::string(250, 'y'), std::string(250, 'z')}},
  };
  for (const Row& row : kRows) {
    // Starting from a blank record keeps the row before from showing through: the third row sets
    // no memo, and its field must stay blank.
    table.BlankRecord();
    table.FieldPutN(1, row.name);
    table.NumberPutN(2, row.qty);
    table.FieldPutN(3, row.born);
    table.FieldPutN(4, row.ok);
    if (!row.memo.empty()) SetMemo(table, 5, row.memo);
    table.AppendRecord();
  }
  table.GetRecord(2);
  // This only marks the record. Until the pack, python3-dbf still lists it, with True as its
  // deleted flag.
  table.DeleteRecord();
  // A memo rewritten larger moves to the end of the file.
  table.GetRecord(1);
  // The first text took 25 bytes and so one block, with later memos right behind it. The new one
  // has 10 + 2 + 11 + 2 + 345 + 2 + 255 = 627 bytes and needs two blocks.
  SetMemo(table, 5,
          {"first line", "second line", std::string(600 - 255, 'w'), std::string(255, 'v')});
  table.PutRecord(1);
  // The readers open the files from disk, so the table is closed before they run.
  table.Close();
  ASSERT_TRUE(sink_.entries().empty());

  std::string out = Python(kReadBoth);
  std::string w(345, 'w'), v(255, 'v');
  // The scripts print memos with repr, so a line end shows up as the four characters \r\n in
  // quotes, hence the doubled backslashes.
  std::string long_memo = "'" + std::string(200, 'x') + "\\r\\n" + std::string(250, 'y') +
                          "\\r\\n" + std::string(250, 'z') + "'";
  const std::string ada_memo = "'first line\\r\\nsecond line\\r\\n" + w + "\\r\\n" + v + "'";
  const std::string dbf_ada = "dbf False Ada 12.5 1990-01-05 True " + ada_memo + "\n";
  // For the record without a memo python3-dbf gives an empty string and dbfread gives None, so the
  // two expected listings differ there.
  const std::string dbf_rest =
      "dbf False M\xC3\xBCller -3.25 2005-03-05 False ''\n"
      "dbf False Long 1000.0 2100-02-28 True " +
      long_memo + "\n";
  const std::string dbfread = "dbfread Ada 12.5 1990-01-05 True " + ada_memo +
                              "\n"
                              "dbfread M\xC3\xBCller -3.25 2005-03-05 False None\n"
                              "dbfread Long 1000.0 2100-02-28 True " +
                              long_memo + "\n";
  // The deleted record stands between its neighbours in the first listing only; dbfread leaves it
  // out.
  EXPECT_EQ(out, dbf_ada + "dbf True Gone 1.0 None False 'deleted'\n" + dbf_rest + dbfread);

  // After a pack both still agree, and the memo file is compact.
  ASSERT_TRUE(table.Init((dir_ / "PEOPLE.DBF").string()));
  table.Open();
  table.Pack();
  table.Close();
  ASSERT_TRUE(sink_.entries().empty());
  out = Python(kReadBoth);
  // The pack may take away the deleted record's line and nothing else, so the other expected texts
  // are used again unchanged.
  EXPECT_EQ(out, dbf_ada + dbf_rest + dbfread);
  // One header block and two blocks for each of the two memos left: 627 and 704 bytes of text,
  // each with two end bytes, both fall between 512 and 1024. The deleted record's memo and the old
  // copy of the first are gone.
  EXPECT_EQ(fs::file_size(dir_ / "PEOPLE.DBT"), 512u * (1 + 2 + 2));
}

TEST_F(InteropTest, WeReadWhatIndependentWritersWrite) {
  Python(R"(
import dbf, datetime
t = dbf.Table('made.dbf', 'name C(10); qty N(6,2); born D; ok L; notes M', dbf_type='db3')
t.open(mode=dbf.READ_WRITE)
t.append(('Ada', 12.5, datetime.date(1990, 1, 5), True, 'one\r\ntwo'))
t.append(('Bob', -1, None, False, ''))
t.append(('Cy', 0, datetime.date(2024, 2, 29), None, 'x' * 700))
dbf.delete(t[1])
t.close()
)");
  TableFile table(platform::PosixFiles(), clock_, sink_);
  // The script made made.dbf; opening it as MADE tests again that the case of the name does not
  // matter.
  ASSERT_TRUE(table.Init((dir_ / "MADE").string()));
  table.Open();
  ASSERT_EQ(table.record_count(), 3);
  EXPECT_EQ(table.FieldIndex("name"), 1);
  table.GetRecord(1);
  EXPECT_EQ(TrimRight(table.FieldGet("NAME")), "Ada");
  EXPECT_DOUBLE_EQ(table.NumberGetN(2), 12.5);
  EXPECT_EQ(table.FieldGetN(3), "19900105");
  EXPECT_EQ(table.FieldGetN(4), "T");
  table.ReadMemo(table.FieldGetN(5));
  // The second line has no line end of its own in the stored text, yet it too is read as a line
  // with a hard end.
  EXPECT_EQ(table.memo_lines().lines,
            (std::vector<MemoLine>{{"one", kHardLineEnd}, {"two", kHardLineEnd}}));
  table.GetRecord(kNext);
  // Stepping with kNext does not pass over deleted records.
  EXPECT_TRUE(table.deleted());
  EXPECT_DOUBLE_EQ(table.NumberGetN(2), -1);
  table.GetRecord(kNext);
  EXPECT_EQ(table.FieldGetN(3), "20240229");
  // The 700 letters hold no line end, so they are cut into lines by width. Joining the pieces must
  // give back the whole text, wherever the cuts fall.
  table.SetMemoWidth(252);
  table.ReadMemo(table.FieldGetN(5));
  std::string joined;
  for (const MemoLine& line : table.memo_lines().lines) joined += line.text;
  EXPECT_EQ(joined, std::string(700, 'x'));
  EXPECT_TRUE(sink_.entries().empty());
  // Edit a memo and pack; the writer's own module still reads the result.
  table.GetRecord(1);
  // The shared line buffer still holds the long memo of record 3, so the memo of record 1 must be
  // read again before a line is added.
  table.ReadMemo(table.FieldGetN(5));
  table.memo_lines().lines.push_back({"three", kHardLineEnd});
  table.FieldPutN(5, table.WriteMemo());
  table.PutRecord(1);
  table.Pack();
  table.Close();
  EXPECT_TRUE(sink_.entries().empty());
  std::string out = Python(R"(
import dbfread
for r in dbfread.DBF('made.dbf', load=True).records:
    print(r['NAME'], repr(r['NOTES'][:12]))
)");
  // The slice of 12 characters reaches just into the added line: "one" and "two" with their line
  // ends take 10, and "th" fills the rest. The deleted record does not appear.
  EXPECT_EQ(out, "Ada 'one\\r\\ntwo\\r\\nth'\nCy 'xxxxxxxxxxxx'\n");
}

// Tables of each dialect python3-dbf writes, with every field type it can
// write and nulls, read through --csv: each cell as dbfread reads the field
// (numbers compared as numbers, dates and times as values, binary as hex),
// and empty where python3-dbf reads a null.
constexpr const char* kWriteDialects = R"(
import dbf, datetime
from decimal import Decimal
D = datetime.date
T = datetime.datetime
tables = {
  'db3': ('NAME C(10); AMT N(8,2); BORN D; OK L; NOTE M',
          [('abc', 12.5, D(2024, 2, 29), True, 'memo one'), ('', -3, None, False, '')]),
  'clp': ('LONGNAME C(300); AMT N(10,3); BORN D; OK L; NOTE M',
          [('x' * 299 + 'y', -0.125, D(1999, 12, 31), False, 'two\r\nlines'),
           ('short', 0, None, None, '')]),
  'fp': ('NAME C(10); AMT N(8,2); RATE F(12,4); BORN D; OK L; NOTE M; GEN G; PIC P',
         [('abc', 1, 3.25, D(2000, 1, 1), True, 'fp memo', b'\x00\x01\xff', b'\x89PNG'),
          ('', None, None, None, None, '', b'', b'')]),
  'vfp': ('NAME C(10) NULL; AMT N(8,2) NULL; RATE F(12,4) NULL; BORN D NULL; OK L NULL; '
          'CNT I NULL; DBL B NULL; CUR Y NULL; TS T NULL; NOTE M NULL; GEN G NULL',
          [('abc', 12.5, 0.1, D(2024, 2, 29), True, -7, 0.1, Decimal('12.3456'),
            T(2024, 2, 29, 13, 14, 15, 500000), 'vfp memo', b'\x01\x02'),
           ('max', -999.99, -12345.6789, D(1, 1, 1), False, -2147483647, 1e300,
            Decimal('-922337203685477.5807'), T(1999, 12, 31, 23, 59, 59), '', b''),
           (dbf.Null,) * 11,
           ('', 0, 0, None, None, 0, 0.0, Decimal(0), None, '', b'')]),
}
for kind, (spec, rows) in tables.items():
    t = dbf.Table(kind + '.dbf', spec, dbf_type=kind, codepage='cp437')
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()
)";

// Prints "same", or a list of the cells that differ. The first two CSV columns are not fields and
// are skipped. How a cell is compared depends on the type of the value dbfread returns, and the
// order of the tests matters: in Python a bool is also an int and a datetime is also a date, so
// the narrower type must be asked for first. Nulls come from python3-dbf and are looked up for the
// vfp table only. A memo's CR LF is expected as a bare LF in the CSV.
constexpr const char* kCompareWithReaders = R"(
import csv, datetime, decimal, sys, dbf, dbfread
bad = []
for kind in sys.argv[1:]:
    with open(kind + '.csv', newline='', encoding='utf-8') as f:
        rows = list(csv.reader(f))
    header, ours = rows[0][2:], rows[1:]
    table = dbfread.DBF(kind + '.dbf', encoding='cp437')
    theirs = list(table)
    types = {f.name: f.type for f in table.fields}
    nulls = [[] for _ in theirs]
    if kind == 'vfp':
        t = dbf.Table(kind + '.dbf')
        t.open()
        nulls = [[type(r[i]).__name__ == 'NullType' for i in range(len(t.field_names))] for r in t]
        t.close()
    if header != table.field_names or len(ours) != len(theirs):
        bad.append((kind, header, len(ours), len(theirs)))
        continue
    for i, (mine, record) in enumerate(zip(ours, theirs)):
        for j, name in enumerate(header):
            cell, value, type_ = mine[2 + j], record[name], types[name]
            if j < len(nulls[i]) and nulls[i][j]:
                ok = cell == ''
            elif value is None:
                ok = cell in ('', '?') if type_ == 'L' else cell == ''
            elif isinstance(value, bool):
                ok = cell == ('T' if value else 'F')
            elif isinstance(value, (int, float)):
                ok = cell != '' and float(cell) == float(value)
            elif isinstance(value, decimal.Decimal):
                ok = decimal.Decimal(cell) == value
            elif isinstance(value, datetime.datetime):
                ok = datetime.datetime.fromisoformat(cell) == value
            elif isinstance(value, datetime.date):
                ok = cell == value.isoformat()
            elif isinstance(value, bytes):
                ok = cell == value.hex()
            else:
                ok = cell == value.replace('\r\n', '\n')
            if not ok:
                bad.append((kind, i + 1, name, cell, value))
print(bad if bad else 'same')
)";

TEST_F(InteropTest, EveryDialectAndTypeReadsAsTheIndependentReadersReadIt) {
  Python(kWriteDialects);
  const std::vector<std::string> kinds = {"db3", "clp", "fp", "vfp"};
  for (const std::string& kind : kinds) {
    std::ostringstream out, err;
    // The export runs inside this process, with its output caught in a string; the table's name is
    // passed without extension.
    EXPECT_EQ(RunBatch({"--csv", (dir_ / kind).string()}, out, err, platform::PosixFiles(), clock_),
              0)
        << kind << ": " << err.str();
    // Binary mode keeps the line ends as the engine wrote them, and the temporary stream closes
    // the file before the script opens it.
    std::ofstream(dir_ / (kind + ".csv"), std::ios::binary) << out.str();
  }
  // The script reads its arguments: write them into it.
  std::string script = kCompareWithReaders;
  // 12 is the length of "sys.argv[1:]". The list put in its place must name the same tables as
  // kinds, or a table would go uncompared.
  script.replace(script.find("sys.argv[1:]"), 12, "['db3', 'clp', 'fp', 'vfp']");
  EXPECT_EQ(Python(script), "same\n");
}

}  // namespace
}  // namespace table
