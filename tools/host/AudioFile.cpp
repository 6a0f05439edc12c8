/*
 * Reads and writes audio held as one vector of doubles per channel, through libsndfile, and builds
 * the built-in test signal. ReadAudioFile reads samples in fixed blocks and splits them into
 * channels. For a RIFF WAVE file it also walks the chunks itself through DeclaredWaveFrames, so a
 * caller can tell a cut file from a whole one. WriteAudioFile interleaves the channels again and
 * writes 32-bit float WAV without a peak chunk.
 */
#include "tools/host/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }

// The frames the data chunk of a RIFF WAVE file declares, or -1 for another kind of file or a
// length left open. The reader gives only the frames present, so a cut file is told apart here.
long long DeclaredWaveFrames(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  long long frames = -1;
  unsigned blockAlign = 0;
  uint8_t head[12];
  if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    uint8_t chunk[8];
    while (std::fread(chunk, 1, 8, f) == 8) {
      long long skip = Le32(chunk + 4);
      if (std::memcmp(chunk, "data", 4) == 0) {
        // A data length of 0xFFFFFFFF marks a length left open. Otherwise, for example, 96000 data
        // bytes with a block align of 8 give 12000 frames. With no fmt chunk before data,
        // blockAlign stays 0 and -1 is returned.
        if (blockAlign > 0 && skip != 0xFFFFFFFF) frames = skip / blockAlign;
        break;
      }
      uint8_t format[16];
      if (std::memcmp(chunk, "fmt ", 4) == 0) {
        if (skip < 16 || std::fread(format, 1, 16, f) != 16) break;
        // Block align sits at byte 12 of the fmt body, little-endian; the 16 bytes just read are
        // taken off what is left to skip.
        blockAlign = format[12] | format[13] << 8;
        skip -= 16;
      }
      // Chunks are padded to an even length, so an odd length skips one byte more.
      if (std::fseek(f, static_cast<long>(skip + (skip & 1)), SEEK_CUR) != 0) break;
    }
  }
  std::fclose(f);
  return frames;
}

} // namespace

bool ReadAudioFile(const std::string& path, AudioData& out, std::string& error, long long* declaredFrames) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "cannot read '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // The declared length is only a claim: samples are read in blocks, so memory follows what the
  // file holds, up to 2^31 samples in all.
  const long long maxFrames = info.channels > 0 ? (1LL << 31) / info.channels : 0;
  auto unsupported = [&] {
    sf_close(file);
    error = "cannot read '" + path + "': unsupported length or channel count";
    return false;
  };
  if (info.channels <= 0 || info.frames < 0 || info.frames > maxFrames) return unsupported();
  const size_t channels = static_cast<size_t>(info.channels);
  // About 65536 samples per block: stereo reads 32768 frames at a time, and a channel count above
  // 65536 still reads one frame.
  const sf_count_t blockFrames = std::max<sf_count_t>(1, 65536 / info.channels);
  std::vector<double> block(static_cast<size_t>(blockFrames) * channels);
  out.channels.assign(channels, {});
  long long got = 0;
  sf_count_t n = 0;
  while ((n = sf_readf_double(file, block.data(), blockFrames)) > 0) {
    // Checked per block as well, so a file yielding more frames than its header claimed still
    // stops at the cap.
    if (got + n > maxFrames) return unsupported();
    for (size_t c = 0; c < channels; ++c)
      for (sf_count_t i = 0; i < n; ++i) out.channels[c].push_back(block[static_cast<size_t>(i) * channels + c]);
    got += n;
  }
  sf_close(file);
  // The loop ends on 0 at the end of the data; a negative count from the last read is a failure.
  if (n < 0) {
    error = "cannot read '" + path + "': read failed";
    return false;
  }
  // For a file that is not WAVE the chunk walk gives -1, so libsndfile's own count stands.
  if (declaredFrames) *declaredFrames = std::max<long long>(info.frames, DeclaredWaveFrames(path));
  out.sampleRate = info.samplerate;
  return true;
}

bool WriteAudioFile(const std::string& path, const AudioData& data, std::string& error) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(std::lround(data.sampleRate));
  info.channels = static_cast<int>(data.channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (info.channels <= 0) {
    error = "nothing to write to '" + path + "'";
    return false;
  }
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = "cannot write '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // The peak chunk carries the time of writing: without it a render is the same file every time.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // The frame count comes from the first channel, and every other channel is indexed up to that
  // count.
  size_t frames = static_cast<size_t>(data.Frames());
  std::vector<double> interleaved(frames * static_cast<size_t>(info.channels));
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < static_cast<size_t>(info.channels); ++c)
      interleaved[i * static_cast<size_t>(info.channels) + c] = data.channels[c][i];
  sf_count_t put = sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
  bool ok = put == static_cast<sf_count_t>(frames);
  if (sf_close(file) != 0) ok = false;
  if (!ok) error = "cannot write '" + path + "': write failed";
  return ok;
}

AudioData TestSignal(double sampleRate, int channelCount, double seconds) {
  AudioData data;
  data.sampleRate = sampleRate;
  // Counts truncate: 2 s at 48000 Hz give 96000 frames and a 480-frame fade.
  int frames = static_cast<int>(seconds * sampleRate);
  int fade = static_cast<int>(0.01 * sampleRate);
  const double kAmplitude = 0.25118864315095801;  // -12 dBFS
  const double kPi = 3.14159265358979323846;
  for (int c = 0; c < channelCount; ++c) {
    double frequency = c == 0 ? 440. : 660.;
    std::vector<double> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      double gain = kAmplitude;
      if (i < fade) gain *= static_cast<double>(i) / fade;
      // The fade-in starts at 0 on the first frame and the fade-out reaches 0 on the last.
      if (frames - 1 - i < fade) gain *= static_cast<double>(frames - 1 - i) / fade;
      samples[static_cast<size_t>(i)] = gain * std::sin(2. * kPi * frequency * i / sampleRate);
    }
    data.channels.push_back(std::move(samples));
  }
  return data;
}
