#include "table/code_page_choice.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/cp437.h"
#include "table/file_commit.h"

namespace table {
namespace {

struct LanguageDriver {
  uint8_t code;
  std::string_view code_page;  // canonical name (CanonicalName)
  bool written;                // the code written for this code page
};

// The language drivers as the DBF libraries publish them. Mac Greek (98h)
// is left out: the system's iconv has no such code page. F0h for UTF-8 is
// read but never written: a .cpg file names UTF-8 for every GIS tool,
// where most DBF readers know no F0h.
// clang-format off
constexpr LanguageDriver kLanguageDrivers[] = {
//   code  code page            written
    {0x01, "cp437",             true},   // U.S. MS-DOS
    {0x02, "cp850",             true},   // International MS-DOS
    {0x03, "cp1252",            true},   // Windows ANSI
    {0x04, "macintosh",         true},   // Standard Macintosh
    {0x08, "cp865",             false},  // Danish OEM
    {0x09, "cp437",             false},  // Dutch OEM
    {0x0A, "cp850",             false},  // Dutch OEM (secondary)
    {0x0B, "cp437",             false},  // Finnish OEM
    {0x0D, "cp437",             false},  // French OEM
    {0x0E, "cp850",             false},  // French OEM (secondary)
    {0x0F, "cp437",             false},  // German OEM
    {0x10, "cp850",             false},  // German OEM (secondary)
    {0x11, "cp437",             false},  // Italian OEM
    {0x12, "cp850",             false},  // Italian OEM (secondary)
    {0x13, "cp932",             false},  // Japanese Shift-JIS
    {0x14, "cp850",             false},  // Spanish OEM (secondary)
    {0x15, "cp437",             false},  // Swedish OEM
    {0x16, "cp850",             false},  // Swedish OEM (secondary)
    {0x17, "cp865",             false},  // Norwegian OEM
    {0x18, "cp437",             false},  // Spanish OEM
    {0x19, "cp437",             false},  // English OEM (Britain)
    {0x1A, "cp850",             false},  // English OEM (Britain) (secondary)
    {0x1B, "cp437",             false},  // English OEM (U.S.)
    {0x1C, "cp863",             true},   // French OEM (Canada)
    {0x1D, "cp850",             false},  // French OEM (secondary)
    {0x1F, "cp852",             false},  // Czech OEM
    {0x22, "cp852",             false},  // Hungarian OEM
    {0x23, "cp852",             false},  // Polish OEM
    {0x24, "cp860",             true},   // Portuguese OEM
    {0x25, "cp850",             false},  // Portuguese OEM (secondary)
    {0x26, "cp866",             false},  // Russian OEM
    {0x37, "cp850",             false},  // English OEM (U.S.) (secondary)
    {0x40, "cp852",             false},  // Romanian OEM
    {0x4D, "cp936",             false},  // Chinese GBK (PRC)
    {0x4E, "cp949",             false},  // Korean (ANSI/OEM)
    {0x4F, "cp950",             false},  // Chinese Big 5 (Taiwan)
    {0x50, "cp874",             false},  // Thai (ANSI/OEM)
    {0x57, "cp1252",            false},  // ANSI
    {0x58, "cp1252",            false},  // Western European ANSI
    {0x59, "cp1252",            false},  // Spanish ANSI
    {0x64, "cp852",             true},   // Eastern European MS-DOS
    {0x65, "cp866",             true},   // Russian MS-DOS
    {0x66, "cp865",             true},   // Nordic MS-DOS
    {0x67, "cp861",             true},   // Icelandic MS-DOS
    {0x6A, "cp737",             true},   // Greek MS-DOS (437G)
    {0x6B, "cp857",             true},   // Turkish MS-DOS
    {0x78, "cp950",             true},   // Traditional Chinese Windows
    {0x79, "cp949",             true},   // Korean Windows
    {0x7A, "cp936",             true},   // Chinese Simplified Windows
    {0x7B, "cp932",             true},   // Japanese Windows
    {0x7C, "cp874",             true},   // Thai Windows
    {0x7D, "cp1255",            true},   // Hebrew Windows
    {0x7E, "cp1256",            true},   // Arabic Windows
    {0x96, "mac-cyrillic",      true},   // Russian Macintosh
    {0x97, "mac-centraleurope", true},   // Macintosh EE
    {0xC8, "cp1250",            true},   // Eastern European Windows
    {0xC9, "cp1251",            true},   // Russian Windows
    {0xCA, "cp1254",            true},   // Turkish Windows
    {0xCB, "cp1253",            true},   // Greek Windows
    {0xF0, "utf-8",             false},  // UTF-8, as python3-dbf writes it
};
// clang-format on

std::string Hex(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

}  // namespace

std::optional<std::string_view> CodePageOfLanguageDriver(uint8_t code) {
  for (const LanguageDriver& row : kLanguageDrivers)
    if (row.code == code) return row.code_page;
  return std::nullopt;
}

std::optional<uint8_t> LanguageDriverOfCodePage(std::string_view canonical_name) {
  for (const LanguageDriver& row : kLanguageDrivers)
    if (row.written && row.code_page == canonical_name) return row.code;
  return std::nullopt;
}

std::string CpgPathOf(platform::FileSystem& files, const std::string& table_path) {
  // In the case of the table's extension: "people.cpg", "PEOPLE.CPG".
  std::string path = table_path;
  const std::string base = platform::BaseName(path);
  const size_t dot = base.rfind('.');
  bool upper = false;
  if (dot != std::string::npos) {
    const std::string extension = base.substr(dot + 1);
    upper = std::any_of(extension.begin(), extension.end(),
                        [](char c) { return c >= 'A' && c <= 'Z'; }) &&
            std::none_of(extension.begin(), extension.end(),
                         [](char c) { return c >= 'a' && c <= 'z'; });
    path.resize(path.size() - base.size() + dot);
  }
  path += upper ? ".CPG" : ".cpg";
  if (!files.Exists(path))
    if (std::optional<std::string> other = platform::FindNoCase(files, path)) return *other;
  return path;
}

CodePageChoice ChooseCodePage(platform::FileSystem& files, const std::string& table_path,
                              uint8_t language_driver, ErrorSink& sink) {
  CodePageChoice choice;
  choice.language_driver = language_driver;
  const std::string cpg = CpgPathOf(files, table_path);
  if (files.Exists(cpg)) {
    platform::StatusOr<std::vector<uint8_t>> bytes = platform::ReadWholeFile(files, cpg);
    const std::string text = bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
    platform::StatusOr<CodePage> page = CodePage::Named(text);
    if (page.ok()) {
      choice.page = *page;
      choice.source = CodePageSource::kCpgFile;
      choice.cpg_name = platform::BaseName(cpg);
      return choice;
    }
    std::string_view name = text;
    while (!name.empty() && static_cast<uint8_t>(name.back()) <= ' ') name.remove_suffix(1);
    while (!name.empty() && static_cast<uint8_t>(name.front()) <= ' ') name.remove_prefix(1);
    sink.Notice(platform::BaseName(cpg) + " names no known code page: " + std::string(name));
  }
  if (std::optional<std::string_view> name = CodePageOfLanguageDriver(language_driver)) {
    if (platform::StatusOr<CodePage> page = CodePage::Named(*name); page.ok()) {
      choice.page = *page;
      choice.source = CodePageSource::kLanguageDriver;
    }
  }
  return choice;
}

std::string CpgTextOf(const CodePage& page) { return platform::AsciiUpper(page.name()); }

platform::Status WriteCpgFile(platform::FileSystem& files, const std::string& table_path,
                              const CodePage& page, std::string* written) {
  const std::string cpg = CpgPathOf(files, table_path);
  *written = cpg;
  FileCommit commit(files, CommitRecordPath(files, table_path), "set-encoding");
  const std::string temp = commit.Add(cpg);
  if (platform::Status status = commit.Begin(); !status.ok()) return status;
  const std::string text = CpgTextOf(page) + "\n";
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(temp, platform::OpenMode::kCreate);
  platform::Status status = file.status();
  if (status.ok()) {
    size_t done = 0;
    status = (*file)->WriteAt(0, text.data(), text.size(), &done);
    platform::Status closed = (*file)->Close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    commit.Abandon();
    return status;
  }
  return commit.Commit();
}

std::string DescribeCodePage(const CodePageChoice& choice) {
  std::string text = choice.page.name() + " (";
  switch (choice.source) {
    case CodePageSource::kGiven:
      text += "from --encoding";
      break;
    case CodePageSource::kSwitched:
      text += "chosen with F8";
      break;
    case CodePageSource::kCpgFile:
      text += "from " + choice.cpg_name;
      break;
    case CodePageSource::kLanguageDriver:
      text += "byte 29 = " + Hex(choice.language_driver);
      break;
    case CodePageSource::kDefault:
      text += choice.language_driver == kNoLanguageDriver
                  ? std::string("default: byte 29 is 0")
                  : "default: byte 29 = " + Hex(choice.language_driver) + " is not known";
      break;
  }
  return text + ")";
}

}  // namespace table
