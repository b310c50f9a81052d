/*
 * Turns logged contacts into text and back: the .LOG side file, the Cabrillo and ADIF exports, and
 * the lines of the log window. decodeSideLog and parseLogEntry both pass what they read through
 * contactInRange, so the contacts they hand out have a known band and a section index that fits
 * kSections. sideLogFitsSave compares a decoded side log with a save, while contactsFromWindow
 * rebuilds the last contacts from the save alone. Both writers share the section table,
 * checkDigits and contestDate, and put calls in upper case.
 */
#include "contest/files/log_export.h"

#include <cstdio>

#include "contest/files/item_line.h"
#include "contest/model/band_table.h"
#include "contest/model/section_table.h"
#include "platform/cp437.h"

namespace bravik {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSideLogMagic = "BRAVIK LOG";
constexpr int32_t kSideLogVersion = 1;
// Six numbers, three strings and the section index; a copy mode line has one item more, found at
// index kContactItems.
constexpr size_t kContactItems = 10;
constexpr std::string_view kProgramName = "BRAVIK";
constexpr std::string_view kProgramVersion = "3.3";
constexpr std::string_view kContestId = "ARRL-SS-CW";
// The operator's precedence: "A", low power.
constexpr std::string_view kMyPrecedence = "A";
constexpr std::string_view kPowerCategory = "LOW";

// The sections, by index: the abbreviation the game shows and the one a
// Cabrillo or ADIF log carries today. Old sections that were split or have
// no successor (CZ, WA, ONT) keep their name; WI, the West Indies, became PR,
// and WSC, Wisconsin, is WI today.
struct SectionNames {
  std::string_view oldName;
  std::string_view cabrillo;
};
// Side files store a section as its index in this table, so moving a row would change the meaning
// of files already written.
constexpr SectionNames kSections[] = {
    {"CT", "CT"},     {"EMASS", "EMA"}, {"ME", "ME"},     {"NH", "NH"},     {"RI", "RI"},
    {"VT", "VT"},     {"WMASS", "WMA"}, {"ENY", "ENY"},   {"NY-LI", "NLI"}, {"NNJ", "NNJ"},
    {"SNJ", "SNJ"},   {"WNY", "WNY"},   {"DE", "DE"},     {"E.PA", "EPA"},  {"M.DC", "MDC"},
    {"W.PA", "WPA"},  {"ALA", "AL"},    {"GA", "GA"},     {"KY", "KY"},     {"NC", "NC"},
    {"NFLA", "NFL"},  {"SC", "SC"},     {"SFLA", "SFL"},  {"TN", "TN"},     {"VA", "VA"},
    {"WI", "PR"},     {"ARKS", "AR"},   {"LA", "LA"},     {"MISS", "MS"},   {"NM", "NM"},
    {"N.TEX", "NTX"}, {"OK", "OK"},     {"S.TEX", "STX"}, {"CZ", "CZ"},     {"E BAY", "EB"},
    {"LAX", "LAX"},   {"ORGE", "ORG"},  {"SB", "SB"},     {"SCV", "SCV"},   {"SDG", "SDG"},
    {"SF", "SF"},     {"SJV", "SJV"},   {"SV", "SV"},     {"PCF", "PAC"},   {"AZ", "AZ"},
    {"ID", "ID"},     {"MT", "MT"},     {"NV", "NV"},     {"ORGN", "OR"},   {"UT", "UT"},
    {"WA", "WA"},     {"ALSK", "AK"},   {"WY", "WY"},     {"MI", "MI"},     {"OH", "OH"},
    {"W VA", "WV"},   {"IL", "IL"},     {"IN", "IN"},     {"WSC", "WI"},    {"CO", "CO"},
    {"IA", "IA"},     {"KS", "KS"},     {"MN", "MN"},     {"MO", "MO"},     {"NB", "NE"},
    {"NDK", "ND"},    {"SDK", "SD"},    {"MAR", "MAR"},   {"QB", "QC"},     {"ONT", "ONT"},
    {"MAN", "MB"},    {"SK", "SK"},     {"AB", "AB"},     {"BC", "BC"},     {"NWT", "NT"},
};
static_assert(std::size(kSections) == kSectionNames.size());

// Evaluated at compile time, so an old name changed or moved in only one of the two tables stops
// the build.
constexpr bool sameAbbreviations() {
  for (size_t k = 0; k < kSectionNames.size(); ++k) {
    if (kSections[k].oldName != kSectionNames[k]) return false;
  }
  return true;
}
static_assert(sameAbbreviations(), "the export table follows kSectionNames");

std::string trim(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

// A check as the logs carry it: two digits (the year licensed mod 100), or
// the text as it is when it is not a number.
std::string checkDigits(std::string_view check) {
  std::string t = trim(check);
  // Nine digits, at most 999999999, fit int32_t; longer text is returned as it is, so n cannot
  // overflow.
  if (t.empty() || t.size() > 9) return t;
  int32_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return t;
    n = n * 10 + (c - '0');
  }
  // Holds two digits and the terminator, as n % 100 is 0 to 99: 101 gives 01 and 5 gives 05.
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n % 100));
  return buffer;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// "YYYYMMDD" from "YYYY-MM-DD".
std::string adifDate(const std::string& date) {
  // Cuts at fixed places, so the year must have four digits: 1968-11-19 gives 19681119.
  return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
}

// The length in the tag counts the bytes of the value alone, 5 for W1ABQ; the blank written after
// the value is outside the count and only parts the fields.
void adifField(std::string* out, std::string_view name, std::string_view value) {
  *out += '<';
  *out += name;
  *out += ':';
  *out += std::to_string(value.size());
  *out += '>';
  *out += value;
  *out += ' ';
}

// The common check for contacts read from a side file or a window line. Days run to 99, as many as
// the two columns of a window line can show; contestDate carries them into later months.
bool contactInRange(const LoggedContact& c) {
  if (c.day < 1 || c.day > 99 || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59)
    return false;
  if (bandNameOfCode(c.band).empty()) return false;
  if (c.sentSerial < 1 || c.hisSerial < 1) return false;
  // Keeps the index inside kSections. The -1 that stands for an unknown section in both readers
  // fails here.
  if (c.section < 0 || c.section >= static_cast<int32_t>(std::size(kSections))) return false;
  if (c.precedence.size() != 1 || c.call.empty()) return false;
  return isPrintableItemText(c.precedence) && isPrintableItemText(c.call) &&
         isPrintableItemText(c.check);
}

// Reads a window line back into a contact; false when it is not one.
bool parseLogEntry(std::string_view line, LoggedContact* out) {
  if (line.size() != static_cast<size_t>(kLogEntryWidth) || line.substr(0, 6) != "68/11/")
    return false;
  auto number = [](std::string_view text, int32_t* value) {
    std::string digits;
    // Blanks become zeros so that a right-aligned number reads whole: a serial field of two blanks
    // and 45 is parsed as 0045. An all-blank serial becomes 0, which contactInRange refuses.
    for (char c : text) digits += c == ' ' ? '0' : c;
    LineItem item{digits, false};
    std::optional<int32_t> v = parseWholeNumber(item);
    if (!v || *v < 0) return false;
    *value = *v;
    return true;
  };
  // A window line has no serial sent, so sentSerial keeps its default here and contactsFromWindow
  // sets it later. contactInRange tests it all the same, so that default must be at least 1.
  LoggedContact c;
  if (!number(line.substr(6, 2), &c.day) || !number(line.substr(9, 2), &c.hour) ||
      line[11] != ':' || !number(line.substr(12, 2), &c.minute) ||
      !number(line.substr(18, 4), &c.hisSerial))
    return false;
  const BandRow* band = bandNamed(trim(line.substr(15, 2)));
  c.band = band != nullptr ? band->code : 0;
  c.precedence = std::string(line.substr(22, 1));
  c.call = trim(line.substr(24, 10));
  // Only trailing blanks go. The leading one belongs to the stored form, as in " 52", and must
  // survive for the contact to equal the one logged.
  std::string check(line.substr(34, 4));
  while (!check.empty() && check.back() == ' ') check.pop_back();
  c.check = check;
  c.section = sectionIndexOf(trim(line.substr(38)));
  if (!contactInRange(c)) return false;
  *out = std::move(c);
  return true;
}

}  // namespace

std::string_view sectionAbbreviation(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(std::size(kSections))) return "";
  return kSections[section].oldName;
}

std::string_view cabrilloSection(int32_t section) {
  if (section < 0 || section >= static_cast<int32_t>(std::size(kSections))) return "";
  return kSections[section].cabrillo;
}

// Matches old names only, case included, so "WI" gives 25 (West Indies) and not 58, whose old name
// is WSC.
int32_t sectionIndexOf(std::string_view name) {
  for (size_t k = 0; k < std::size(kSections); ++k) {
    if (kSections[k].oldName == name) return static_cast<int32_t>(k);
  }
  return -1;
}

std::string sideLogName(std::string_view save_name) {
  size_t slash = save_name.rfind('/');
  size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = save_name.rfind('.');
  // A dot before the last slash belongs to a directory: in saves.d/game the dot is at 5 and the
  // base name at 8, so .LOG is appended and the path is not cut.
  if (dot == std::string_view::npos || dot < base) return std::string(save_name) + ".LOG";
  // The test ignores case, so game.log gives game.log.LOG. Replacing the extension would give
  // game.LOG, which is the same file as the save where file names ignore case.
  if (platform::AsciiUpper(save_name.substr(dot)) == ".LOG") return std::string(save_name) + ".LOG";
  return std::string(save_name.substr(0, dot)) + ".LOG";
}

std::string encodeSideLog(const SideLog& log) {
  std::string out;
  appendQuoted(&out, kSideLogMagic);
  out += ',' + std::to_string(kSideLogVersion);
  out += kLineEnd;
  appendQuoted(&out, log.myCall);
  out += ',';
  appendQuoted(&out, log.myCheck);
  out += kLineEnd;
  for (const LoggedContact& c : log.contacts) {
    for (int32_t v : {c.day, c.hour, c.minute, c.band, c.sentSerial, c.hisSerial}) {
      out += std::to_string(v);
      out += ',';
    }
    appendQuoted(&out, c.precedence);
    out += ',';
    appendQuoted(&out, c.call);
    out += ',';
    appendQuoted(&out, c.check);
    out += ',';
    out += std::to_string(c.section);
    // Left out when empty, because decodeSideLog refuses an empty eleventh item; a line of ten
    // items reads back with no exchange sent.
    if (!c.sent.empty()) {
      out += ',';
      appendQuoted(&out, c.sent);
    }
    out += kLineEnd;
  }
  return out;
}

platform::Status decodeSideLog(std::string_view file, SideLog* out) {
  std::vector<std::string_view> lines = splitFileLines(file);
  // Empty lines after the last contact, as an editor leaves them, hold nothing.
  while (lines.size() > 2 && lines.back().empty()) lines.pop_back();
  std::vector<LineItem> items;
  // The tests run left to right, so items are indexed only once their count is known. An
  // unreadable version is an empty optional, which compares unequal to 1 and is refused as well.
  if (lines.size() < 2 || !splitLineItems(lines[0], &items).ok() || items.size() != 2 ||
      items[0].text != kSideLogMagic || parseWholeNumber(items[1]) != kSideLogVersion) {
    return platform::Status::Corruption("not a log file of this program");
  }
  // Filled apart from *out and moved there only at the end, so that an early return leaves the
  // caller's log untouched.
  SideLog log;
  if (!splitLineItems(lines[1], &items).ok() || items.size() != 2 ||
      !isPrintableItemText(items[0].text) || !isPrintableItemText(items[1].text)) {
    return platform::Status::Corruption("line 2: operator's call and check expected");
  }
  log.myCall = items[0].text;
  log.myCheck = items[1].text;
  for (size_t n = 2; n < lines.size(); ++n) {
    std::string where = "line " + std::to_string(n + 1) + ": ";
    if (platform::Status split = splitLineItems(lines[n], &items); !split.ok())
      return platform::Status::Corruption(where + split.message());
    if (items.size() != kContactItems && items.size() != kContactItems + 1) {
      return platform::Status::Corruption(where + "expected " + std::to_string(kContactItems) +
                                          " items");
    }
    LoggedContact c;
    // Must keep the order in which encodeSideLog writes the numbers: items 0 to 5 are stored
    // through these pointers.
    int32_t* numbers[] = {&c.day, &c.hour, &c.minute, &c.band, &c.sentSerial, &c.hisSerial};
    for (size_t k = 0; k < std::size(numbers); ++k) {
      std::optional<int32_t> v = parseWholeNumber(items[k]);
      if (!v) {
        return platform::Status::Corruption(where + "not a whole number");
      }
      *numbers[k] = *v;
    }
    c.precedence = items[6].text;
    c.call = items[7].text;
    c.check = items[8].text;
    std::optional<int32_t> section = parseWholeNumber(items[9]);
    // A section that is not a number becomes -1 and is then reported as out of range.
    c.section = section ? *section : -1;
    if (items.size() > kContactItems) {
      c.sent = items[kContactItems].text;
      // Asks for quotes and some text, so neither a trailing comma nor a bare number passes as an
      // exchange.
      if (c.sent.empty() || !items[kContactItems].quoted || !isPrintableItemText(c.sent))
        return platform::Status::Corruption(where + "the exchange sent is no text");
    }
    if (!contactInRange(c)) {
      return platform::Status::Corruption(where + "contact out of range");
    }
    log.contacts.push_back(std::move(c));
  }
  *out = std::move(log);
  return platform::Status::Ok();
}

bool sideLogFitsSave(const SideLog& log, const SaveData& save,
                     std::vector<LoggedContact>* contacts) {
  // nextQso is the serial the next contact will get, so 1 means that nothing is logged yet.
  if (save.nextQso < 1) return false;
  const int32_t last_serial = save.nextQso - 1;
  // The side file's contacts up to the save's last one. They usually begin
  // with serial 1; a game restored from a save without its side file knows
  // only the contacts its window showed, so its later side files begin with
  // a later serial.
  size_t count = 0;
  // With nothing logged, count stays 0: the log's own contacts do not matter, the window must be
  // empty too, and *contacts comes out empty.
  if (last_serial > 0) {
    if (log.contacts.empty()) return false;
    const int32_t first_serial = log.contacts.front().sentSerial;
    if (first_serial < 1 || first_serial > last_serial) return false;
    // Serials 8 to 20 give 13, and the contact at index 12 must then carry serial 20. A contact
    // dropped in between leaves the log too short or puts a later serial in that place. Contacts
    // after the last serial are allowed and left out.
    count = static_cast<size_t>(last_serial - first_serial + 1);
    if (count > log.contacts.size() || log.contacts[count - 1].sentSerial != last_serial)
      return false;
  }
  std::vector<const std::string*> window;
  for (const std::string& line : save.logLines) {
    if (!line.empty()) window.push_back(&line);
  }
  // Also keeps the subtraction below from wrapping, as both sizes are unsigned.
  if (window.size() > count) return false;
  // The window shows the newest contacts, so the comparison starts that many before the end: 20
  // contacts and 13 lines start at index 7.
  size_t first = count - window.size();
  for (size_t k = 0; k < window.size(); ++k) {
    const LoggedContact& c = log.contacts[first + k];
    // Formats the contact afresh and compares whole lines, so a single differing field refuses the
    // side file.
    if (formatLogEntry(c, sectionAbbreviation(c.section)) != *window[k]) return false;
  }
  contacts->assign(log.contacts.begin(), log.contacts.begin() + static_cast<ptrdiff_t>(count));
  return true;
}

std::vector<LoggedContact> contactsFromWindow(const SaveData& save) {
  std::vector<LoggedContact> contacts;
  for (const std::string& line : save.logLines) {
    LoggedContact c;
    if (parseLogEntry(line, &c)) contacts.push_back(std::move(c));
  }
  // Numbers the contacts from the newest back, since only the last serial is known: with nextQso
  // 21, 13 contacts get 20 down to 8. The floor of 1 holds when there are more contacts than
  // serials.
  int32_t serial = save.nextQso - 1;
  for (size_t k = contacts.size(); k-- > 0;) {
    contacts[k].sentSerial = serial > 1 ? serial : 1;
    --serial;
  }
  return contacts;
}

std::string contestDate(int year, int32_t day) {
  int month = 11;
  // Day 99 of 2024 leaves 69 after November, 38 after December and 7 after January, giving
  // 2025-02-07. The year steps along with the month, so February is measured in the new year.
  while (day > daysInMonth(year, month)) {
    day -= daysInMonth(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, static_cast<int>(day));
  return buffer;
}

int32_t cwFrequency(int32_t band) {
  const BandRow* row = bandOfCode(band);
  return row != nullptr ? row->cwKhz : 0;
}

std::string writeCabrillo(const ExportHeader& header, const std::vector<LoggedContact>& contacts) {
  std::string out;
  // Tags bring their own trailing blank; a QSO line is passed whole as the tag, with an empty
  // value.
  auto line = [&out](std::string_view tag, std::string_view value) {
    out += tag;
    out += value;
    out += kLineEnd;
  };
  // Logs carry calls in upper case, whatever case they were typed in.
  const std::string myCall = platform::AsciiUpper(header.myCall);
  line("START-OF-LOG: ", "3.0");
  line("CONTEST: ", kContestId);
  line("CALLSIGN: ", myCall);
  line("LOCATION: ", kExportLocation);
  line("CATEGORY-OPERATOR: ", "SINGLE-OP");
  line("CATEGORY-POWER: ", kPowerCategory);
  line("CLAIMED-SCORE: ", std::to_string(header.claimedScore));
  line("CREATED-BY: ", std::string(kProgramName) + " " + std::string(kProgramVersion));
  const std::string myCheck = checkDigits(header.myCheck);
  for (const LoggedContact& c : contacts) {
    // Columns: frequency 6-10, mode 12-13, date 15-24, time 26-29, then the
    // exchange sent (call 31-40, serial 42-45, precedence 47, check 49-50,
    // section 52-54) and the exchange received (56-65, 67-70, 72, 74-75,
    // 77-79).
    char buffer[256];
    // The temporaries behind c_str() live until snprintf has returned. The string_view constants
    // are copied into strings because %s needs a terminator. The received section comes last and
    // is not padded.
    std::snprintf(buffer, sizeof buffer,
                  "QSO: %5d CW %s %02d%02d %-10s %4d %-1s %2s %-3s %-10s %4d %-1s %2s %s",
                  static_cast<int>(cwFrequency(c.band)), contestDate(header.year, c.day).c_str(),
                  static_cast<int>(c.hour), static_cast<int>(c.minute), myCall.c_str(),
                  static_cast<int>(c.sentSerial), std::string(kMyPrecedence).c_str(),
                  myCheck.c_str(), std::string(kExportLocation).c_str(),
                  platform::AsciiUpper(c.call).c_str(), static_cast<int>(c.hisSerial),
                  c.precedence.c_str(), checkDigits(c.check).c_str(),
                  std::string(cabrilloSection(c.section)).c_str());
    std::string qso = buffer;
    while (!qso.empty() && qso.back() == ' ') qso.pop_back();
    line(qso, "");
  }
  line("END-OF-LOG:", "");
  return out;
}

std::string writeAdif(const ExportHeader& header, const std::vector<LoggedContact>& contacts) {
  const std::string myCall = platform::AsciiUpper(header.myCall);
  // This text has to come before the first tag: an ADIF file that begins with a tag is taken to
  // have no header.
  std::string out =
      "Sweepstakes log of " + myCall + ", exported by " + std::string(kProgramName) + "\r\n";
  adifField(&out, "ADIF_VER", "3.1.4");
  adifField(&out, "PROGRAMID", kProgramName);
  adifField(&out, "PROGRAMVERSION", kProgramVersion);
  out += "<EOH>\r\n";
  for (const LoggedContact& c : contacts) {
    const BandRow* band = bandOfCode(c.band);
    char freq[16];
    // Turns kHz into MHz with three decimals: 14040 gives 14.040. An unknown band still gets a
    // record, with 0.000 and an empty BAND.
    std::snprintf(freq, sizeof freq, "%.3f", band ? band->cwKhz / 1000.0 : 0.0);
    char time[8];
    std::snprintf(time, sizeof time, "%02d%02d", static_cast<int>(c.hour),
                  static_cast<int>(c.minute));
    adifField(&out, "CALL", platform::AsciiUpper(c.call));
    adifField(&out, "QSO_DATE", adifDate(contestDate(header.year, c.day)));
    adifField(&out, "TIME_ON", time);
    adifField(&out, "BAND", band ? band->adif : "");
    adifField(&out, "MODE", "CW");
    adifField(&out, "FREQ", freq);
    adifField(&out, "STATION_CALLSIGN", myCall);
    adifField(&out, "CONTEST_ID", kContestId);
    adifField(&out, "STX", std::to_string(c.sentSerial));
    adifField(&out, "SRX", std::to_string(c.hisSerial));
    adifField(&out, "PRECEDENCE", c.precedence);
    adifField(&out, "CHECK", checkDigits(c.check));
    adifField(&out, "ARRL_SECT", cabrilloSection(c.section));
    out += "<EOR>\r\n";
  }
  return out;
}

}  // namespace bravik
