// How the table engine reports a failure it survives.
//
// Every operation that fails reports a numeric code and a one-line detail
// text to the ErrorSink it was given, then returns a neutral result (empty
// text, 0, record unchanged) and the caller carries on. The viewer's sink
// shows the error box and waits for a key; batch mode prints to standard
// error; tests record the reports. The message of a code, where the error
// box's table has one, comes from MessageOfCode. A detail is UTF-8 (file
// names, values typed or read from a CSV); bytes that form no UTF-8
// character (read from a table or an index) are shown as their CP437 glyphs
// (platform::ReportTextToCodePoints).
#ifndef TABLE_ERROR_SINK_H_
#define TABLE_ERROR_SINK_H_

#include <string>
#include <string_view>
#include <vector>

namespace table {

class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void Report(int code, std::string_view detail) = 0;
  // A failure after which the files on disk may no longer agree with each
  // other (file size, rename, truncate). The engine goes on with a neutral
  // value after it; the viewer ends the program in order here, with the code
  // as its exit status. By default it is reported like any other failure.
  virtual void Fatal(int code, std::string_view detail) { Report(code, detail); }
  // Another program holds the lock an operation needs (`detail`: "<table>
  // is in use by process N"). True: try again; false: the operation is
  // given up. By default it is reported (code platform::kIoLocked) and
  // given up, since a batch run never waits.
  virtual bool RetryWhenBusy(std::string_view detail);
  // A one-line message that is no failure: what was recovered after a
  // crash. By default it is dropped.
  virtual void Notice(std::string_view text) { (void)text; }
};

// The error box's code table: the message of a code, or "" when it has none.
std::string_view MessageOfCode(int code);

// Error codes of the engine (the I/O result codes of file operations are
// reported as they come, see platform/file.h).
constexpr int kErrorRange = 100;       // record out of range, short read, bad memo block
constexpr int kErrorKeyField = 501;    // numeric or date key field
constexpr int kErrorFormula = 601;     // formula assignment
constexpr int kErrorFieldGet = 602;    // FieldGet name assignment
constexpr int kErrorFieldGetN = 603;   // FieldGetN number assignment
constexpr int kErrorFieldPut = 604;    // FieldPut name assignment
constexpr int kErrorFieldPutN = 605;   // FieldPutN number assignment
constexpr int kErrorEditorLine = 710;  // pointer for editor line
constexpr int kErrorIndexFile = 901;   // index file assignment
constexpr int kErrorFieldName = 902;   // field name assignment

// A sink that keeps every report, for tests and for callers that decide later.
class RecordingSink : public ErrorSink {
 public:
  struct Entry {
    int code;
    std::string detail;
    bool operator==(const Entry&) const = default;
  };
  void Report(int code, std::string_view detail) override {
    entries_.push_back(Entry{code, std::string(detail)});
  }
  void Notice(std::string_view text) override { notices_.emplace_back(text); }
  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<std::string>& notices() const { return notices_; }
  void Clear() {
    entries_.clear();
    notices_.clear();
  }

 private:
  std::vector<Entry> entries_;
  std::vector<std::string> notices_;
};

}  // namespace table

#endif  // TABLE_ERROR_SINK_H_
