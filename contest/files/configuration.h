// "DADU.SS": the operator's station call, the 36 colour numbers and the
// 3001 station records, read once at start-up.
//
// Everything read is checked: calls (item 1 and every record) of 3 or more
// printable characters without a double quote, colour numbers whole and in
// range (foreground 0-31, background 0-15), section codes whole numbers
// 0-74. An item that is there but not valid fails the load with the reading
// error, wherever it stands; a file that ends within items 1 to 37 counts as
// missing, one that ends within the station records as a reading error.
// Items after the 3001st record are never read.
#ifndef CONTEST_FILES_CONFIGURATION_H_
#define CONTEST_FILES_CONFIGURATION_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/model/contest_state.h"
#include "platform/status.h"

namespace bravik {

constexpr std::string_view kConfigurationName = "DADU.SS";
constexpr std::string_view kDefaultStationCall = "Q9XYZ";

// True for a call the contest can use: 3 to 255 characters, each printable
// (32-126 or 128-255) and none a double quote.
bool isValidCall(std::string_view call);

// Reads the configuration from `bytes` into `contest` (myCall, colours,
// station list). Returns NotFound when the file ends within items 1 to 37
// (it counts as missing) and Corruption for an item that is not valid or
// station records cut short. On a failure the colour pairs read in full
// before it are kept, so the report shows in the file's alert colours once
// items 10 and 11 are read.
platform::Status parseConfiguration(std::string_view bytes, Contest& contest);

// Reads the first of `candidates` that exists and is no directory (the
// current directory's "DADU.SS" first, then the shipped one) with
// parseConfiguration. NotFound when none exists or it cannot be read.
platform::Status readConfiguration(Contest& contest, const std::vector<std::string>& candidates);

// True when myCall is exactly "Q9XYZ".
bool isDefaultStationCall(const Contest& contest);

}  // namespace bravik

#endif  // CONTEST_FILES_CONFIGURATION_H_
