#include "platform/sound_output.h"

#if RADIO_LIVE_SOUND
#include <pulse/error.h>
#include <pulse/simple.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/wav_file.h"

namespace platform {
namespace {

#if RADIO_LIVE_SOUND
// The live output writes in pieces of 20 ms, and asks the server to hold
// no more than 60 ms ahead: a cut is heard at once.
constexpr int kPieceSamples = kSoundSampleRate / 50;
constexpr uint32_t kServerAheadBytes = 3 * kPieceSamples * sizeof(int16_t);

// Invariants, under mutex_:
// (1) queue_ holds the transmissions not yet begun, in order; playing_ the
//     one being written and played_ how many of its samples are written.
// (2) every Cut raises cut_count_; the worker, finding it raised since its
//     last write, drops what the server still holds (pa_simple_flush).
// (3) only the worker thread calls into the pa_simple object once it runs.
class PulseOutput : public SoundOutput {
 public:
  explicit PulseOutput(pa_simple* stream) : stream_(stream), worker_([this] { Run(); }) {}
  ~PulseOutput() override { (void)Finish(); }

  void Play(SoundSamples samples) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || failed_) return;
    queue_.push_back(std::move(samples));
    wake_.notify_one();
  }

  void Cut() override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    playing_.clear();
    played_ = 0;
    ++cut_count_;
  }

  Status Finish() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stream_) return status_;
      stopping_ = true;
      queue_.clear();
      playing_.clear();
      ++cut_count_;
      wake_.notify_one();
    }
    worker_.join();
    pa_simple_free(stream_);
    stream_ = nullptr;
    return status_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t cuts_seen = cut_count_;
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || !playing_.empty(); });
      if (stopping_) break;
      if (played_ >= playing_.size()) {
        playing_ = std::move(queue_.front());
        queue_.pop_front();
        played_ = 0;
      }
      const size_t count = std::min<size_t>(kPieceSamples, playing_.size() - played_);
      SoundSamples piece(playing_.begin() + static_cast<ptrdiff_t>(played_),
                         playing_.begin() + static_cast<ptrdiff_t>(played_ + count));
      played_ += count;
      if (played_ >= playing_.size()) {
        playing_.clear();
        played_ = 0;
      }
      lock.unlock();
      int error = 0;
      bool written =
          pa_simple_write(stream_, piece.data(), piece.size() * sizeof(int16_t), &error) == 0;
      lock.lock();
      if (!written) {
        // The server went away: the game goes on silent.
        status_ = Status::IoError(std::string("sound stopped: ") + pa_strerror(error));
        failed_ = true;
        queue_.clear();
        playing_.clear();
        break;
      }
      if (cut_count_ != cuts_seen) {
        cuts_seen = cut_count_;
        lock.unlock();
        (void)pa_simple_flush(stream_, &error);
        lock.lock();
      }
    }
    lock.unlock();
    int error = 0;
    (void)pa_simple_flush(stream_, &error);
  }

  pa_simple* stream_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<SoundSamples> queue_;
  SoundSamples playing_;
  size_t played_ = 0;
  uint64_t cut_count_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  Status status_;
  std::thread worker_;  // last: it starts once the members above are made
};

#endif  // RADIO_LIVE_SOUND

class WavOutput : public SoundOutput {
 public:
  explicit WavOutput(std::unique_ptr<WavWriter> writer) : writer_(std::move(writer)) {}

  void Play(SoundSamples samples) override {
    if (!status_.ok()) return;
    status_ = writer_->Append(samples);
  }
  void Cut() override {}
  Status Finish() override {
    Status closed = writer_->Close();
    if (status_.ok()) status_ = closed;
    return status_;
  }

 private:
  std::unique_ptr<WavWriter> writer_;
  Status status_;
};

class SilentOutput : public SoundOutput {
 public:
  void Play(SoundSamples) override {}
  void Cut() override {}
  Status Finish() override { return Status::Ok(); }
};

}  // namespace

StatusOr<std::unique_ptr<SoundOutput>> OpenSoundDevice(std::string_view program) {
#if !RADIO_LIVE_SOUND
  (void)program;
  return Status::NotSupported("this build has no live sound (it was built without PulseAudio)");
#else
  pa_sample_spec spec;
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = kSoundSampleRate;
  spec.channels = 1;
  pa_buffer_attr buffer;
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = kServerAheadBytes;
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  std::string name(program);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, name.c_str(), PA_STREAM_PLAYBACK, nullptr, "Morse",
                                    &spec, nullptr, &buffer, &error);
  if (stream == nullptr) return Status::NotFound(pa_strerror(error));
  return std::unique_ptr<SoundOutput>(new PulseOutput(stream));
#endif
}

StatusOr<std::unique_ptr<SoundOutput>> OpenWavOutput(FileSystem& files, const std::string& path) {
  StatusOr<std::unique_ptr<WavWriter>> writer = WavWriter::Create(files, path, kSoundSampleRate);
  if (!writer.ok()) return writer.status();
  return std::unique_ptr<SoundOutput>(new WavOutput(std::move(writer).value()));
}

std::unique_ptr<SoundOutput> OpenSilentOutput() { return std::make_unique<SilentOutput>(); }

}  // namespace platform
