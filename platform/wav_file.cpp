/*
 * Converts between a WavHeader and the 44 bytes that open a 16-bit mono PCM file, and streams
 * samples into such a file. Numbers pass through little-endian byte helpers, so the layout does
 * not depend on the host's byte order. WavWriter measures its progress by data_bytes_ alone, which
 * gives both the offset of the next samples and the two sizes in the header. Create writes a
 * header for no samples; each Append puts samples behind the earlier ones and then rewrites the
 * header, until Close lets go of the file.
 */
#include "platform/wav_file.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kMonoChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kFrameBytes = kMonoChannels * kBitsPerSample / 8;
constexpr uint32_t kFormatChunkSize = 16;
// The largest data chunk a 32-bit RIFF size can describe.
constexpr uint32_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - 36;

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, static_cast<uint16_t>(v));
  PutLE16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The high half is widened before the shift: as a promoted int, 0x8000 or more would be shifted
// into the sign bit.
uint32_t GetLE32(const uint8_t* p) {
  return GetLE16(p) | static_cast<uint32_t>(GetLE16(p + 2)) << 16;
}
void PutTag(uint8_t* p, std::string_view tag) { std::memcpy(p, tag.data(), 4); }
bool HasTag(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

}  // namespace

void EncodeWavHeader(const WavHeader& header, uint8_t* out) {
  PutTag(out + 0, "RIFF");
  PutLE32(out + 4, 36 + header.data_bytes);
  PutTag(out + 8, "WAVE");
  PutTag(out + 12, "fmt ");
  PutLE32(out + 16, kFormatChunkSize);
  PutLE16(out + 20, kPcmFormat);
  PutLE16(out + 22, kMonoChannels);
  PutLE32(out + 24, header.sample_rate);
  PutLE32(out + 28, header.sample_rate * kFrameBytes);
  PutLE16(out + 32, kFrameBytes);
  PutLE16(out + 34, kBitsPerSample);
  PutTag(out + 36, "data");
  PutLE32(out + 40, header.data_bytes);
}

Status DecodeWavHeader(std::span<const uint8_t> in, WavHeader* out) {
  // Must come first: the reads below reach byte 43 unchecked. Bytes after the header are ignored,
  // so a whole file may be passed.
  if (in.size() < kWavHeaderSize) return Status::Corruption("WAV header cut short");
  const uint8_t* p = in.data();
  if (!HasTag(p, "RIFF") || !HasTag(p + 8, "WAVE"))
    return Status::Corruption("not a RIFF WAVE file");
  if (!HasTag(p + 12, "fmt ") || GetLE32(p + 16) != kFormatChunkSize)
    return Status::Corruption("format chunk not where expected");
  if (GetLE16(p + 20) != kPcmFormat || GetLE16(p + 22) != kMonoChannels ||
      GetLE16(p + 34) != kBitsPerSample || GetLE16(p + 32) != kFrameBytes)
    return Status::Corruption("not 16-bit mono PCM");
  if (!HasTag(p + 36, "data")) return Status::Corruption("data chunk not where expected");
  // Filled locally, so that a refusal leaves `*out` as it was.
  WavHeader header;
  header.sample_rate = GetLE32(p + 24);
  header.data_bytes = GetLE32(p + 40);
  if (GetLE32(p + 28) != header.sample_rate * kFrameBytes)
    return Status::Corruption("byte rate does not fit the sample rate");
  if (GetLE32(p + 4) != 36 + header.data_bytes)
    return Status::Corruption("RIFF size does not fit the data size");
  *out = header;
  return Status::Ok();
}

StatusOr<std::unique_ptr<WavWriter>> WavWriter::Create(FileSystem& files, const std::string& path,
                                                       uint32_t sample_rate) {
  StatusOr<std::unique_ptr<File>> file = files.Open(path, OpenMode::kCreate);
  if (!file.ok()) return Status::IoError("cannot create " + path, file.status().number());
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<WavWriter> writer(new WavWriter(std::move(file).value(), path, sample_rate));
  Status written = writer->WriteHeader();
  if (!written.ok()) return written;
  return writer;
}

WavWriter::~WavWriter() {
  if (file_) (void)file_->Close();
}

Status WavWriter::WriteHeader() {
  uint8_t header[kWavHeaderSize];
  EncodeWavHeader(WavHeader{sample_rate_, data_bytes_}, header);
  Status written = file_->WriteAt(0, header, sizeof header);
  if (!written.ok()) return Status::IoError("cannot write " + path_, written.number());
  return Status::Ok();
}

Status WavWriter::Append(std::span<const int16_t> samples) {
  if (!file_) return Status::IoError(path_ + " is closed", kIoFileNotOpen);
  // Comparing in samples keeps size() * 2 from overflowing. From empty, the limit is 4294967259 /
  // 2 = 2147483629 samples.
  if (samples.size() > (kMaxDataBytes - data_bytes_) / 2)
    return Status::IoError(path_ + " would pass the 4 GB a WAV file holds");
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    PutLE16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
  // Samples go out before the header that counts them. data_bytes_ moves only once they are
  // written, so after a failed write the next append starts at the same offset.
  Status written =
      file_->WriteAt(kWavHeaderSize + uint64_t{data_bytes_}, bytes.data(), bytes.size());
  if (!written.ok()) return Status::IoError("cannot write " + path_, written.number());
  data_bytes_ += static_cast<uint32_t>(bytes.size());
  return WriteHeader();
}

Status WavWriter::Close() {
  if (!file_) return Status::Ok();
  Status closed = file_->Close();
  // Dropped even when closing failed: a second Close then returns Ok, and Append and the
  // destructor see a null file_.
  file_.reset();
  if (!closed.ok()) return Status::IoError("cannot close " + path_, closed.number());
  return Status::Ok();
}

}  // namespace platform
