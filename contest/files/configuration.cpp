#include "contest/files/configuration.h"

#include "contest/files/item_reader.h"

namespace bravik {
namespace {

// The colour pairs in the order of items 2 to 37.
std::array<ColourPair*, 18> colourTargets(Colours& c) {
  std::array<ColourPair*, 18> targets = {&c.labelColours, &c.messageColours, &c.keyColours,
                                         &c.mainColours,  &c.alertColours,   &c.statusColours,
                                         &c.valueColours};
  for (int g = 0; g < 11; ++g) targets[7 + g] = &c.groupColours[g];
  return targets;
}

platform::Status endsEarly() {
  return platform::Status::NotFound("the file ends before the last colour number");
}

platform::Status badItem(std::string_view what) {
  return platform::Status::Corruption(std::string(what) + " is not valid or missing");
}

}  // namespace

bool isValidCall(std::string_view call) {
  if (call.size() < 3 || call.size() > kMaxItemLength) return false;
  for (char c : call) {
    uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte == 127 || byte == '"') return false;
  }
  return true;
}

platform::Status parseConfiguration(std::string_view bytes, Contest& contest) {
  ItemReader reader(bytes);
  // Items 1 to 37: a file that ends among them counts as missing; an item
  // that is there but not valid is a reading error.
  if (reader.atEnd()) return endsEarly();
  std::optional<std::string> call = reader.nextString();
  if (!call || !isValidCall(*call)) return badItem("the station call");
  // Each pair is taken over as soon as it is read and valid, so that a
  // failure further on is reported in the file's own alert colours.
  for (ColourPair* pair : colourTargets(contest.colours)) {
    int numbers[2];
    const long kMax[2] = {31, 15};  // foreground, background
    for (int i = 0; i < 2; ++i) {
      if (reader.atEnd()) return endsEarly();
      std::optional<long> number = reader.nextWholeNumber(0, kMax[i]);
      if (!number) return badItem("a colour number");
      numbers[i] = static_cast<int>(*number);
    }
    *pair = ColourPair{numbers[0], numbers[1]};
  }
  StationList& stations = contest.stations;
  for (int i = 0; i <= kLastStation; ++i) {
    std::optional<std::string> station = reader.nextString();
    if (!station || !isValidCall(*station)) return badItem("a station call");
    std::optional<long> code = reader.nextWholeNumber(0, kSectionCount - 1);
    if (!code) return badItem("a section code");
    stations.stationCall[i] = std::move(*station);
    stations.stationCode[i] = static_cast<int>(*code);
  }
  contest.state.myCall = std::move(*call);
  return platform::Status::Ok();
}

platform::Status readConfiguration(Contest& contest, const std::vector<std::string>& candidates) {
  const std::string* path = nullptr;
  for (const std::string& candidate : candidates) {
    if (contest.files.Exists(candidate) && !contest.files.IsDirectory(candidate)) {
      path = &candidate;
      break;
    }
  }
  if (path == nullptr) return platform::Status::NotFound("no station list found");
  platform::StatusOr<std::vector<uint8_t>> bytes = platform::ReadWholeFile(contest.files, *path);
  if (!bytes.ok()) return platform::Status::NotFound(*path + " cannot be read");
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return parseConfiguration(text, contest);
}

bool isDefaultStationCall(const Contest& contest) {
  return contest.state.myCall == kDefaultStationCall;
}

}  // namespace bravik
