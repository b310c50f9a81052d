// Tables in many code pages written by independent tools, read by --csv
// exactly as dbfread reads them with the right encoding: python3-dbf's
// tables (its codepage= sets header byte 29) and GDAL's shapefiles (ogr2ogr
// writes a .cpg beside the table). Each test skips when its tool is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/test_shell.h"
#include "table/batch.h"
#include "table/table_fixture.h"

namespace table {
namespace {

namespace fs = std::filesystem;
using platform::testing::SystemPython;

// The code pages of the tables python3-dbf writes here.
constexpr const char* kCodePages =
    "'cp437', 'cp850', 'cp852', 'cp866', 'cp1250', 'cp1251', 'cp1252', 'utf8'";

// Compares `<stem>.csv` (ours) with dbfread's reading of `<stem>.dbf` in
// the encoding the Python expression `encoding` gives, for each stem of
// the Python list `stems`; prints what differs.
const char* const kCompareScript = R"(
import csv, dbfread
for stem in STEMS:
    encoding = ENCODING
    with open(stem + '.csv', newline='', encoding='utf-8') as f:
        ours = list(csv.reader(f))
    table = dbfread.DBF(stem + '.dbf', encoding=encoding)
    theirs = [[str(value) for value in record.values()] for record in table]
    if ours[0][2:] != table.field_names:
        print(stem, 'names', ours[0][2:], table.field_names)
    if [row[2:] for row in ours[1:]] != theirs:
        print(stem, encoding, 'ours', ours[1:], 'dbfread', theirs)
    print(stem, len(theirs), 'records')
)";

class CodePageInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeScratchDirectory("code-page-interop");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Shell(const std::string& command, int* status) {
    return platform::testing::RunShellIn(dir_, command, status);
  }
  bool HavePythonReaders() {
    int status = 0;
    Shell(SystemPython() + " -c 'import dbf, dbfread'", &status);
    return status == 0;
  }
  std::string Python(const std::string& script) {
    int status = 0;
    std::string out = platform::testing::RunPythonIn(dir_, script, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // tablepen --csv STEM.dbf > STEM.csv
  void WriteCsv(const std::string& stem) {
    std::ostringstream out, err;
    platform::FixedClock clock{0, platform::Date{2026, 12, 25}};
    const std::string table = dir_ + "/" + stem + ".dbf";
    ASSERT_EQ(RunBatch({"--csv", table}, out, err, platform::PosixFiles(), clock), 0) << err.str();
    std::ofstream(fs::path(dir_) / (stem + ".csv"), std::ios::binary) << out.str();
  }
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  }

  std::string dir_;
};

TEST_F(CodePageInteropTest, PythonDbfTablesInEveryCodePage) {
  if (!HavePythonReaders()) GTEST_SKIP() << "no python3 with the dbf and dbfread modules";
  // Every character of each code page above 7Fh in a C field and a memo,
  // and words of the languages the code pages are for.
  Python(Replace(std::string(R"(
import dbf
for cp in [CODE_PAGES]:
    high = ''
    for b in range(0x80, 0x100):
        try:
            high += bytes([b]).decode(cp)
        except UnicodeDecodeError:
            pass
    table = dbf.Table(cp + '.dbf', 'NAME C(128); NOTE M', codepage=cp, dbf_type='db3')
    table.open(dbf.READ_WRITE)
    table.append((high, 'memo: ' + high))
    for word in ['Café Müller', 'São Paulo', 'Østby', 'Łódź', 'Příliš žluťoučký', 'Привет',
                 'Ёжик', 'Straße']:
        try:
            word.encode(cp)
        except UnicodeEncodeError:
            continue
        table.append((word, word + ' note'))
    table.close()
)"),
                 "CODE_PAGES", kCodePages));
  // python3-dbf marks its UTF-8 tables with byte 29 = F0h.
  for (const char* stem :
       {"cp437", "cp850", "cp852", "cp866", "cp1250", "cp1251", "cp1252", "utf8"})
    WriteCsv(stem);
  const std::string out = Python(Replace(
      Replace(kCompareScript, "STEMS", std::string("[") + kCodePages + "]"), "ENCODING", "stem"));
  EXPECT_EQ(out,
            "cp437 3 records\ncp850 5 records\ncp852 5 records\ncp866 3 records\n"
            "cp1250 5 records\ncp1251 3 records\ncp1252 5 records\nutf8 9 records\n");
}

TEST_F(CodePageInteropTest, GdalShapefilesWithACpgFile) {
  int status = 0;
  Shell("ogr2ogr --version", &status);
  if (status != 0) GTEST_SKIP() << "no ogr2ogr (gdal-bin)";
  if (!HavePythonReaders()) GTEST_SKIP() << "no python3 with the dbfread module";
  struct Case {
    const char* encoding;  // as ogr2ogr's ENCODING layer option takes it
    const char* names;     // CSV rows
  } const kCases[] = {
      {"UTF-8", "Café Müller\nŁódź\n東京\nПривет\n📻 QSL\n"},
      {"CP1251", "Привет\nЁжик\nКиев\n"},
      {"ISO-8859-1", "Café Müller\nØre\nSão Paulo\n"},
      {"CP1250", "Łódź\nPříliš žluťoučký\n"},
      {"CP1252", "Straße €5\nZoë\n"},
  };
  std::string stems;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.encoding);
    const std::string stem = std::string("shape_") + c.encoding;
    // GDAL takes a CSV file of two columns or more.
    std::ofstream input(fs::path(dir_) / (stem + "_in.csv"));
    input << "id,name\n";
    std::istringstream names(c.names);
    int id = 0;
    for (std::string name; std::getline(names, name);) input << ++id << "," << name << "\n";
    input.close();
    const std::string made = Shell("ogr2ogr -f 'ESRI Shapefile' '" + stem + ".shp' '" + stem +
                                       "_in.csv' -lco ENCODING=" + c.encoding,
                                   &status);
    ASSERT_EQ(status, 0) << made;
    std::ifstream cpg(fs::path(dir_) / (stem + ".cpg"));
    std::string cpg_text;
    std::getline(cpg, cpg_text);
    EXPECT_EQ(cpg_text, c.encoding);
    WriteCsv(stem);
    stems += (stems.empty() ? "'" : ", '") + stem + "'";
  }
  const std::string out = Python(Replace(Replace(kCompareScript, "STEMS", "[" + stems + "]"),
                                         "ENCODING", "open(stem + '.cpg').read().strip()"));
  EXPECT_EQ(out,
            "shape_UTF-8 5 records\nshape_CP1251 3 records\nshape_ISO-8859-1 3 records\n"
            "shape_CP1250 2 records\nshape_CP1252 2 records\n");
}

}  // namespace
}  // namespace table
