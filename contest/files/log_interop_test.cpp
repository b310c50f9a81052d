// The exports read back by programs that were not written here: the contest
// logger tlf imports the Cabrillo file by its columns, and an independent
// ADIF parser (the npm package adif-parser-ts) reads the ADIF file. Each
// test is skipped when its reader is not installed (tools/setup-deps
// installs both).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contest/files/log_export.h"
#include "contest/testing/tlf_import.h"
#include "platform/test_files.h"

namespace bravik {
namespace {

using platform::testing::FindOnPath;

std::string scratchDir() { return platform::testing::MakeTempDirectory("bravik-interop"); }

// Binary mode writes the bytes as given, so the line ends of the export reach the reader
// unchanged.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One contact in every section, over all bands, both precedences, serials
// from one to four digits, and a contest day carried into December.
std::vector<LoggedContact> everySection() {
  std::vector<LoggedContact> log;
  const char* endings[] = {"ABC", "XYZ", "QAZ", "MM", "PLM", "RT"};
  for (int32_t s = 0; s < 75; ++s) {
    LoggedContact c;
    // Contacts 0 to 29 fall on day 19, 30 to 59 on day 20 and 60 to 69 on day 21. The last five
    // use day 31, one past November's 30 days, so the date has to roll over to 1 December.
    c.day = s < 70 ? 19 + s / 30 : 31;
    c.hour = (21 + s) % 24;
    c.minute = (s * 7) % 60;
    c.band = 100 * (1 + s % 5);
    c.sentSerial = s + 1;
    // Every fourth contact, from s = 0, gets its own sent serial back. The others follow s * 41 +
    // 3, from 44 at s = 1 to 3037 at s = 74.
    c.hisSerial = s % 4 == 0 ? s + 1 : s * 41 + 3;
    c.precedence = s % 3 ? "A" : "B";
    c.call = std::string(s % 2 ? "W" : "K") + std::to_string(s % 10) + endings[s % 6];
    if (s == 51) c.call = "KL7AQ";
    // The check runs from 40 to 78 behind a leading blank, which both tests drop with substr(1)
    // before comparing.
    c.check = " " + std::to_string(40 + s % 39);
    c.section = s;
    log.push_back(c);
  }
  return log;
}

ExportHeader header() {
  ExportHeader h;
  h.myCall = "K3XY";
  h.myCheck = " 68";
  // 75 contacts at 2 points each, times 75 sections: 11250.
  h.claimedScore = 75 * 2 * 75;
  return h;
}

TEST(LogInteropTest, TlfImportsEveryCabrilloContact) {
  std::string tlf = tlfProgram();
  if (tlf.empty()) GTEST_SKIP() << "tlf not installed";
  std::string dir = scratchDir();
  ASSERT_FALSE(dir.empty());
  std::vector<LoggedContact> log = everySection();
  TlfImport run = importIntoTlf(tlf, dir, "K3XY", writeCabrillo(header(), log));
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_FALSE(run.imported.empty()) << run.output;
  // The sections the installed tlf knows. One that is absent here cannot be expected in the
  // imported line, so the loop below skips its comparison.
  const std::set<std::string>& known = run.sections;
  ASSERT_FALSE(known.empty()) << "no section list beside " << tlf;

  std::stringstream lines(run.imported);
  std::string line;
  size_t n = 0;
  while (std::getline(lines, line)) {
    if (words(line).empty()) continue;
    // Stops before log[n] would read past the end, should the import yield more lines than there
    // are contacts.
    ASSERT_LT(n, log.size());
    const LoggedContact& c = log[n];
    // " 20CW  19-Nov-68 21:07 0001  W1ABC  ---  ---    45 A 52 CT   2"
    std::vector<std::string> w = words(line);
    std::string section(cabrilloSection(c.section));
    bool kept = known.count(section) != 0;
    // Split at blanks, the sample above gives 20CW as w[0], the call as w[4], 45 as w[7] and CT as
    // w[10]. A contact whose section tlf does not list need only reach the check, w[9], hence 10
    // words.
    ASSERT_GE(w.size(), kept ? 11u : 10u) << line;
    EXPECT_EQ(w[0], std::string(bandNameOfCode(c.band)) + "CW") << line;
    EXPECT_EQ(w[4], c.call) << line;
    EXPECT_EQ(w[7], std::to_string(c.hisSerial)) << line;
    EXPECT_EQ(w[8], c.precedence) << line;
    EXPECT_EQ(w[9], c.check.substr(1)) << line;
    if (kept) {
      EXPECT_EQ(w[10], section) << line;
    }
    ++n;
  }
  // The loop alone would pass on an import that stopped early; the count catches it.
  EXPECT_EQ(n, log.size());
  std::system(("rm -rf '" + dir + "'").c_str());
}

std::string adifReaderModules() {
  // A non-empty RADIO_ADIF_READER wins; unset or empty falls back to the cache under HOME.
  const char* dir = getenv("RADIO_ADIF_READER");
  if (dir && *dir) return dir;
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.cache/radio-package/node_modules";
}

TEST(LogInteropTest, AdifParserReadsEveryField) {
  std::string modules = adifReaderModules();
  if (FindOnPath("node").empty() ||
      access((modules + "/adif-parser-ts/package.json").c_str(), R_OK) != 0)
    GTEST_SKIP() << "node or adif-parser-ts not installed";
  std::string dir = scratchDir();
  ASSERT_FALSE(dir.empty());
  std::vector<LoggedContact> log = everySection();
  writeFile(dir + "/log.adi", writeAdif(header(), log));
  // The script prints the fields in this order, joined by bars, so it must match the order in
  // which `expected` is put together below. A field the parser did not deliver prints as a
  // question mark and fails the comparison.
  const char* fields[] = {
      "call",       "qso_date", "time_on", "band",       "mode",  "freq",     "station_callsign",
      "contest_id", "stx",      "srx",     "precedence", "check", "arrl_sect"};
  std::string list;
  for (const char* f : fields) list += std::string(list.empty() ? "" : ",") + "'" + f + "'";
  writeFile(dir + "/read.js",
            "const {AdifParser} = require('adif-parser-ts');\n"
            "const text = require('fs').readFileSync(process.argv[2], 'utf8');\n"
            "const fields = [" +
                list +
                "];\n"
                "for (const r of AdifParser.parseAdi(text).records)\n"
                "  console.log(fields.map(f => r[f] === undefined ? '?' : r[f]).join('|'));\n");
  // NODE_PATH lets require find the package although the script runs in the scratch directory.
  // Errors go to a file of their own, which explains a failed run.
  std::string command = "cd '" + dir + "' && NODE_PATH='" + modules +
                        "' node read.js log.adi > records.txt 2> node.err";
  ASSERT_EQ(std::system(command.c_str()), 0) << platform::testing::ReadFileText(dir + "/node.err");

  std::stringstream records(platform::testing::ReadFileText(dir + "/records.txt"));
  std::string line;
  size_t n = 0;
  while (std::getline(records, line)) {
    ASSERT_LT(n, log.size());
    const LoggedContact& c = log[n];
    std::string date = contestDate(kDefaultExportYear, c.day);
    char time[8], freq[16];
    std::snprintf(time, sizeof time, "%02d%02d", c.hour, c.minute);
    // ADIF gives freq in MHz, hence the division by 1000.
    std::snprintf(freq, sizeof freq, "%.3f", cwFrequency(c.band) / 1000.0);
    // Characters 0-3, 5-6 and 8-9 of the date are joined, which drops the separators and gives the
    // YYYYMMDD form of ADIF.
    std::string expected =
        c.call + "|" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "|" + time +
        "|" + std::string(bandNameOfCode(c.band)) + "m|CW|" + freq + "|K3XY|" + "ARRL-SS-CW|" +
        std::to_string(c.sentSerial) + "|" + std::to_string(c.hisSerial) + "|" + c.precedence +
        "|" + c.check.substr(1) + "|" + std::string(cabrilloSection(c.section));
    EXPECT_EQ(line, expected);
    ++n;
  }
  EXPECT_EQ(n, log.size());
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace bravik
