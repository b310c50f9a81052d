// A reader of CSV text (RFC 4180): records of fields separated by commas,
// ended by CR LF or LF; a field in double quotes may hold commas, line ends
// and doubled quotes. A final line end is optional; a UTF-8 byte order mark
// before the first record is passed over.
//
// Reads from a stream a record at a time, so memory holds one record.
// Failures (a quote left open, text after a closing quote) are a Status
// (kInvalidArgument) naming the line.
#ifndef TABLE_CSV_READER_H_
#define TABLE_CSV_READER_H_

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "platform/status.h"

namespace table {

class CsvReader {
 public:
  // `in` must outlive the reader.
  explicit CsvReader(std::istream& in) : in_(in) {}

  // Reads the next record into *fields. False at the end of the text (and
  // *status ok), or after a failure (*status says what).
  bool Next(std::vector<std::string>* fields, platform::Status* status);
  // The line on which the last record read began (1-based).
  int64_t line() const { return record_line_; }

 private:
  int Get();

  std::istream& in_;
  int64_t line_ = 1;
  int64_t record_line_ = 0;
  bool started_ = false;
  // Bytes read from the stream in large pieces.
  std::string buffer_;
  size_t at_ = 0;
};

}  // namespace table

#endif  // TABLE_CSV_READER_H_
