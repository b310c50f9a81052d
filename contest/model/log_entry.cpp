/*
 * Turns a logged contact into text in two forms, a fixed-width window line and a free-form
 * exchange. The line starts as blanks and each part is stamped over it at its column, so gaps need
 * no padding and the order of the calls settles which text wins where two meet. The exchange is
 * joined piece by piece, and the busted check compares it with the stored sent text character for
 * character.
 */
#include "contest/model/log_entry.h"

#include "contest/model/band_table.h"
#include "contest/model/contest_clock.h"
#include "platform/basic_console.h"

namespace bravik {
namespace {

// Column (1-based) of each part of a log line.
constexpr int kDayColumn = 1;
constexpr int kTimeColumn = 10;
constexpr int kBandColumn = 16;
constexpr int kSerialColumn = 19;
constexpr int kPrecedenceColumn = 23;
constexpr int kCallColumn = 25;
constexpr int kCheckColumn = 35;
constexpr int kSectionColumn = 39;

// Writes `text` into `line` from `column`, dropping what passes its end.
void place(std::string* line, int column, std::string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    // Columns count from 1 and string offsets from 0, so column 10 writes at offset 9.
    size_t at = static_cast<size_t>(column - 1) + k;
    if (at >= line->size()) return;
    (*line)[at] = text[k];
  }
}

// " 000" followed by the serial's text form, its last four characters, every
// blank made "0", then a leading "0" made a blank: 7 " 007", 1234 "1234".
std::string serialField(int32_t serial) {
  std::string text = " 000" + platform::BasicConsole::NumberText(serial);
  // The prefix alone has four characters, so the subtraction cannot wrap. For 7 the steps are "00
  // 7", "0007", " 007".
  text = text.substr(text.size() - 4);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  // A cut serial passes here too: 10234 is cut to "0234" and shown as " 234".
  if (text[0] == '0') text[0] = ' ';
  return text;
}

}  // namespace

std::string_view bandNameOfCode(int32_t band) {
  const BandRow* row = bandOfCode(band);
  return row != nullptr ? row->name : std::string_view();
}

std::string formatLogEntry(const LoggedContact& contact, std::string_view section_name) {
  std::string line(kLogEntryWidth, ' ');
  place(&line, kDayColumn, "68/11/" + twoDigits(contact.day));
  place(&line, kTimeColumn, twoDigits(contact.hour) + ":" + twoDigits(contact.minute));
  place(&line, kBandColumn, bandNameOfCode(contact.band));
  place(&line, kSerialColumn, serialField(contact.hisSerial));
  place(&line, kPrecedenceColumn, contact.precedence);
  place(&line, kCallColumn, contact.call);
  place(&line, kCheckColumn, contact.check);
  place(&line, kSectionColumn, section_name);
  return line;
}

std::string exchangeText(const LoggedContact& contact, std::string_view section_name) {
  // Strips a copy, because the window line still needs the stored check with its blank.
  std::string check = contact.check;
  while (!check.empty() && check.front() == ' ') check.erase(0, 1);
  return std::to_string(contact.hisSerial) + " " + contact.precedence + " " + contact.call + " " +
         check + " " + std::string(section_name);
}

bool isBusted(const LoggedContact& contact, std::string_view section_name) {
  // The section name must be the one `sent` was built with, or a correct copy counts as busted.
  return !contact.sent.empty() && contact.sent != exchangeText(contact, section_name);
}

}  // namespace bravik
