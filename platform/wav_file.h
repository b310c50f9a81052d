// WAV files of 16-bit mono PCM: the header codec and a writer that appends
// transmissions one after the other.
//
// The file, all numbers little-endian:
//
//   OFFSET  SIZE  DESCRIPTION
//      0      4   "RIFF"
//      4      4   36 + data size: the bytes that follow this field
//      8      4   "WAVE"
//     12      4   "fmt "
//     16      4   16, the size of the format chunk
//     20      2   1, PCM
//     22      2   1 channel
//     24      4   sample rate
//     28      4   bytes a second: sample rate x 2
//     32      2   2, bytes a sample frame
//     34      2   16 bits a sample
//     36      4   "data"
//     40      4   data size in bytes: samples x 2
//     44          the samples, signed 16-bit
//
// The writer rewrites the two sizes after every append, so a game that
// ends in any way leaves a file every player reads. Failures are Status
// values naming the file.
#ifndef PLATFORM_WAV_FILE_H_
#define PLATFORM_WAV_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/file.h"
#include "platform/status.h"

namespace platform {

constexpr size_t kWavHeaderSize = 4 + 4 + 4 + 4 + 4 + 2 + 2 + 4 + 4 + 2 + 2 + 4 + 4;
static_assert(kWavHeaderSize == 44);

struct WavHeader {
  uint32_t sample_rate = 0;
  uint32_t data_bytes = 0;  // samples x 2
};

// Writes the header. REQUIRES: `out` holds kWavHeaderSize bytes.
void EncodeWavHeader(const WavHeader& header, uint8_t* out);

// Reads a header of a 16-bit mono PCM file; Corruption naming what is
// different otherwise (a short buffer, another format, another layout).
Status DecodeWavHeader(std::span<const uint8_t> in, WavHeader* out);

class WavWriter {
 public:
  // Creates (or empties) `path` with an empty sound. `*files` must outlive
  // the writer.
  static StatusOr<std::unique_ptr<WavWriter>> Create(FileSystem& files, const std::string& path,
                                                     uint32_t sample_rate);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Appends samples and brings the header up to date.
  Status Append(std::span<const int16_t> samples);
  // Closes the file; later appends fail.
  Status Close();

  uint64_t samples_written() const { return data_bytes_ / 2; }

 private:
  WavWriter(std::unique_ptr<File> file, std::string path, uint32_t sample_rate)
      : file_(std::move(file)), path_(std::move(path)), sample_rate_(sample_rate) {}
  Status WriteHeader();

  std::unique_ptr<File> file_;
  std::string path_;
  uint32_t sample_rate_;
  uint32_t data_bytes_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_WAV_FILE_H_
