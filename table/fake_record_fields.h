// RecordFields over records held in memory, for the tests of formulas,
// keys and index building.
#ifndef TABLE_FAKE_RECORD_FIELDS_H_
#define TABLE_FAKE_RECORD_FIELDS_H_

#include <string>
#include <vector>

#include "table/error_sink.h"
#include "table/record_fields.h"

namespace table {

// Keeps whole records as strings laid out like dBase records, and serves fields from a copy of one
// of them. The constructor fixes the layout, Add appends records, and Load or ReadRecordAt copies
// one into the buffer that RawField views. Until the first of these calls the buffer is blank and
// the current record is 0. Failures arranged with FailReadsFrom go to the built-in recording sink,
// where a test can look them up.
class FakeRecordFields : public RecordFields {
 public:
  struct Column {
    std::string name;
    char type;
    int length;
    int decimals = 0;
  };
  explicit FakeRecordFields(const std::vector<Column>& columns) {
    // Byte 0 is the deletion mark, so fields start at 1. Columns of 10 and 5 bytes get offsets 1
    // and 11 and a record length of 16.
    int offset = 1;
    for (const Column& c : columns) {
      fields_.push_back(FieldInfo{c.name, c.type, c.length, c.decimals, offset});
      offset += c.length;
    }
    record_length_ = offset;
    buffer_ = std::string(size_t(record_length_), ' ');
  }

  // Appends a record from field texts (padded or cut to each field's length).
  void Add(const std::vector<std::string>& values, bool deleted = false) {
    std::string record(size_t(record_length_), ' ');
    if (deleted) record[0] = '*';
    // Fields without a value stay blank, and values beyond the last field are ignored.
    for (size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
      // Cutting comes first, so the padding width below cannot go negative.
      std::string v = values[i].substr(0, size_t(fields_[i].length));
      // Numbers stand right-aligned, as dBase stores them.
      if (fields_[i].type == 'N') v.insert(0, size_t(fields_[i].length) - v.size(), ' ');
      v.resize(size_t(fields_[i].length), ' ');
      record.replace(size_t(fields_[i].offset), v.size(), v);
    }
    records_.push_back(record);
  }
  // Puts record n's bytes into the buffer without ReadRecordAt.
  void Load(int32_t n) {
    // Record numbers count from 1; n must lie between 1 and RecordCount().
    buffer_ = records_[size_t(n - 1)];
    current_ = n;
  }
  // Reads of record n and later ones fail from now on; 0 switches this off.
  void FailReadsFrom(int32_t n) { fail_from_ = n; }

  int FieldCount() const override { return int(fields_.size()); }
  // Only the wanted name is folded to upper case, so columns must be declared in upper case to be
  // found. 0 means no such field.
  int FieldIndex(std::string_view name) const override {
    std::string wanted(name);
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    for (char& c : wanted)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].name == wanted) return int(i + 1);
    return 0;
  }
  const FieldInfo& Field(int number) const override { return fields_[size_t(number - 1)]; }
  std::string_view RawField(int number) const override {
    const FieldInfo& f = fields_[size_t(number - 1)];
    // A view into the buffer: the next Load changes what it shows.
    return std::string_view(buffer_).substr(size_t(f.offset), size_t(f.length));
  }
  int32_t RecordCount() const override { return int32_t(records_.size()); }
  int32_t CurrentRecord() const override { return current_; }
  bool ReadRecordAt(int32_t n) override {
    // A failed read leaves the buffer and the current record as they were.
    if (fail_from_ != 0 && n >= fail_from_) {
      sink_.Report(100, "T.DBF");
      return false;
    }
    Load(n);
    return true;
  }
  ErrorSink& sink() override { return sink_; }

  RecordingSink& recorder() { return sink_; }
  // Changes made here reach RawField only after the record is loaded again.
  std::vector<std::string>& records() { return records_; }

 private:
  std::vector<FieldInfo> fields_;
  int record_length_ = 1;
  std::vector<std::string> records_;
  std::string buffer_;
  int32_t current_ = 0;
  int32_t fail_from_ = 0;
  RecordingSink sink_;
};

}  // namespace table

#endif  // TABLE_FAKE_RECORD_FIELDS_H_
