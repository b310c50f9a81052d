// Which code page a table is read in, and where that choice came from.
//
// In this order: the name the user gave (--encoding, or a switch in the
// viewer); a .cpg file beside the table, as GIS tools write it (its text
// names the code page: "UTF-8", "1252", "ANSI 1251"...); the language
// driver byte of the header, through the table below; else code page 437,
// the code page of tables that name none.
//
// The language driver is table header byte 29 (table_format.h): 0 for
// none, else a code of the table in code_page_choice.cpp.
//
// A .cpg that names no code page iconv knows is passed over with a notice
// to the sink; nothing else here fails.
#ifndef TABLE_CODE_PAGE_CHOICE_H_
#define TABLE_CODE_PAGE_CHOICE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/status.h"
#include "table/code_page.h"
#include "table/error_sink.h"
#include "table/table_format.h"

namespace table {

constexpr uint8_t kNoLanguageDriver = 0;

// The code page (canonical name) of a language driver byte; nullopt for 0
// and for codes the table does not have.
std::optional<std::string_view> CodePageOfLanguageDriver(uint8_t code);
// The language driver byte written for a code page (its canonical name);
// nullopt when the table has none for it.
std::optional<uint8_t> LanguageDriverOfCodePage(std::string_view canonical_name);

enum class CodePageSource {
  kGiven,           // --encoding
  kSwitched,        // chosen in the viewer (F8 on its information screen)
  kCpgFile,         // the .cpg file beside the table
  kLanguageDriver,  // header byte 29
  kDefault,         // none of them: code page 437
};

struct CodePageChoice {
  CodePage page;
  CodePageSource source = CodePageSource::kDefault;
  std::string cpg_name;         // kCpgFile: the .cpg file's name, without its directory
  uint8_t language_driver = 0;  // header byte 29, whatever the source
};

// The .cpg file of a table: its name with the extension replaced by
// ".cpg" (added when it has none); an existing one that differs only in
// case is found too.
std::string CpgPathOf(platform::FileSystem& files, const std::string& table_path);

// The choice for the table `table_path` whose header byte 29 is
// `language_driver`, from its .cpg file or that byte. A .cpg file that
// names no known code page is reported to `sink`'s Notice and passed over.
CodePageChoice ChooseCodePage(platform::FileSystem& files, const std::string& table_path,
                              uint8_t language_driver, ErrorSink& sink);

// The text a .cpg file holds for `page`: its name in upper case ("UTF-8",
// "CP1252", "ISO-8859-1").
std::string CpgTextOf(const CodePage& page);
// Writes the .cpg file of the table `table_path` naming `page`, replacing
// any there through a FileCommit (file_commit.h). REQUIRES: the caller
// holds the table's exclusive lock. Its path goes to *written.
platform::Status WriteCpgFile(platform::FileSystem& files, const std::string& table_path,
                              const CodePage& page, std::string* written);

// "cp1252 (byte 29 = 03h)", "utf-8 (from people.cpg)", "cp850 (from
// --encoding)", "cp437 (default: byte 29 is 0)", as --info and the
// information screen show it.
std::string DescribeCodePage(const CodePageChoice& choice);

}  // namespace table

#endif  // TABLE_CODE_PAGE_CHOICE_H_
