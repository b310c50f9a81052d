// Reading save files and their .LOG side files: whatever the bytes, the
// decoders return a verdict without crashing, and what they accept encodes
// back to a file that decodes to the same game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contest/files/log_export.h"
#include "contest/files/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bravik::SaveData save;
  if (bravik::decodeSaveFile(bytes, &save).ok()) {
    bravik::SaveData again;
    if (!bravik::decodeSaveFile(bravik::encodeSaveFile(save), &again).ok() || !(again == save))
      std::abort();
    (void)bravik::contactsFromWindow(save);
  }
  bravik::SideLog log;
  if (bravik::decodeSideLog(bytes, &log).ok()) {
    bravik::SideLog again;
    if (!bravik::decodeSideLog(bravik::encodeSideLog(log), &again).ok() || !(again == log))
      std::abort();
    bravik::ExportHeader header;
    (void)bravik::writeCabrillo(header, log.contacts);
    (void)bravik::writeAdif(header, log.contacts);
  }
  return 0;
}
