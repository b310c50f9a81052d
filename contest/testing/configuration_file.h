// Test support: configuration files (DADU.SS) built item by item, with
// verbs to spoil them.
#ifndef CONTEST_TESTING_CONFIGURATION_FILE_H_
#define CONTEST_TESTING_CONFIGURATION_FILE_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contest/model/contest_state.h"

namespace bravik {

// Builds configuration files: the call, the 36 colour numbers and the
// station records, with verbs to spoil them.
class ConfigurationFile {
 public:
  // Builds a well-formed file by default, which the verbs then alter. The colours alternate 14 and
  // 1, both within 0 to 15 and so valid as foreground or background. Record 27, for example, is
  // W7ABBA with code 27; codes run from 0 to 74 and start over.
  ConfigurationFile() {
    for (int i = 0; i < 36; ++i) colours_.push_back(i % 2 == 0 ? "14" : "1");
    for (int i = 0; i < kStationCount; ++i)
      records_.push_back({"W" + std::to_string(i % 10) + "A" + letters(i), std::to_string(i % 75)});
  }
  ConfigurationFile& call(std::string call) {
    call_ = std::move(call);
    return *this;
  }
  ConfigurationFile& colour(int item, std::string value) {
    // Items count from 1 in file order and the call is item 1, so the colours are items 2 to 37.
    // The index is not checked.
    colours_[item - 2] = std::move(value);
    return *this;
  }
  ConfigurationFile& record(int i, std::string call, std::string code) {
    records_[i] = {std::move(call), std::move(code)};
    return *this;
  }
  ConfigurationFile& dropLastRecord() {
    records_.pop_back();
    return *this;
  }
  ConfigurationFile& lineEnd(std::string end) {
    end_ = std::move(end);
    return *this;
  }
  ConfigurationFile& oneItemPerLine() {
    one_per_line_ = true;
    return *this;
  }
  ConfigurationFile& trailer(std::string trailer) {
    trailer_ = std::move(trailer);
    return *this;
  }

  // A file of exactly `text`.
  static ConfigurationFile raw(std::string text) {
    ConfigurationFile file;
    file.raw_ = std::move(text);
    return file;
  }

  std::string text() const {
    // Raw text replaces everything else, so verbs applied to such a file do not change the result.
    if (raw_) return *raw_;
    std::string text = call_ + end_;
    // Commas join the colours, with a line end after the last, unless every item has its own line.
    for (size_t i = 0; i < colours_.size(); ++i)
      text += colours_[i] + (one_per_line_ || i + 1 == colours_.size() ? end_ : ",");
    for (const auto& [call, code] : records_)
      text += call + (one_per_line_ ? end_ : ",") + code + end_;
    return text + trailer_;
  }

 private:
  static std::string letters(int i) {
    std::string s;
    // Base 26 with the lowest digit first: 27 gives BBA.
    for (int k = 0; k < 3; ++k, i /= 26) s.push_back(static_cast<char>('A' + i % 26));
    return s;
  }
  std::string call_ = "Q9XYZ";
  std::vector<std::string> colours_;
  std::vector<std::pair<std::string, std::string>> records_;
  std::string end_ = "\r\n";
  bool one_per_line_ = false;
  std::string trailer_;
  // Being optional, it tells an empty raw file from none.
  std::optional<std::string> raw_;
};

}  // namespace bravik

#endif  // CONTEST_TESTING_CONFIGURATION_FILE_H_
