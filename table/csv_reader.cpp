/*
 * Splits a byte stream into CSV records, working one byte ahead. Get hands out bytes from buffer_
 * and refills it when it runs out, while Next starts each field with its first byte already in c.
 * Line ends inside quotes count in line_ too, so a record may span several lines.
 */
#include "table/csv_reader.h"

namespace table {
namespace {

constexpr size_t kReadBytes = 64 * 1024;
constexpr int kEnd = -1;

}  // namespace

int CsvReader::Get() {
  if (at_ == buffer_.size()) {
    buffer_.resize(kReadBytes);
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.resize(static_cast<size_t>(in_.gcount()));
    at_ = 0;
    if (buffer_.empty()) return kEnd;
  }
  // Without the cast, a byte FFh in a signed char would equal kEnd and end the text early.
  return static_cast<unsigned char>(buffer_[at_++]);
}

bool CsvReader::Next(std::vector<std::string>* fields, platform::Status* status) {
  *status = platform::Status::Ok();
  fields->clear();
  int c = Get();
  if (!started_) {
    started_ = true;
    if (c == 0xEF) {
      const int b = Get(), d = Get();
      if (b != 0xBB || d != 0xBF)
        return *status = platform::Status::InvalidArgument("line 1: not UTF-8 text"), false;
      c = Get();
    }
  }
  if (c == kEnd) return false;
  // Set after the end test, so at the end of the text line() still names the last record.
  record_line_ = line_;
  fields->emplace_back();
  for (;;) {
    std::string& field = fields->back();
    if (c == '"' && field.empty()) {
      // A quoted field, up to the quote that is not doubled.
      for (;;) {
        c = Get();
        if (c == kEnd)
          return *status = platform::Status::InvalidArgument(
                     "line " + std::to_string(record_line_) + ": a quoted field is not closed"),
                 false;
        if (c == '\n') ++line_;
        if (c == '"') {
          c = Get();
          if (c != '"') break;
        }
        // Of a doubled quote only the second reaches this line, so "a""b" is stored as a"b.
        field += static_cast<char>(c);
      }
      if (c == '\r') c = Get();
      if (c != ',' && c != '\n' && c != kEnd)
        return *status = platform::Status::InvalidArgument("line " + std::to_string(line_) +
                                                           ": text after a closing quote"),
               false;
    } else {
      // An unquoted field: copy the run of the buffer up to its end at once.
      while (c != ',' && c != '\n' && c != kEnd) {
        field += static_cast<char>(c);
        // Get has moved at_ past c, so the run starts there. A field that crosses the end of the
        // buffer takes another turn of the loop after the refill.
        const size_t end = buffer_.find_first_of(",\n", at_);
        const size_t stop = end == std::string::npos ? buffer_.size() : end;
        field.append(buffer_, at_, stop - at_);
        at_ = stop;
        c = Get();
      }
      if (!field.empty() && field.back() == '\r') field.pop_back();
    }
    if (c == ',') {
      // A comma always opens another field, so the line "a," gives two, the second empty.
      fields->emplace_back();
      c = Get();
      continue;
    }
    if (c == '\n') ++line_;
    return true;
  }
}

}  // namespace table
