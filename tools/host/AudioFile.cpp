#include "tools/host/AudioFile.h"

#include <sndfile.h>

#include <cmath>

bool ReadAudioFile(const std::string& path, AudioData& out, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "cannot read '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.frames < 0 || info.frames > (1LL << 31) / info.channels) {
    sf_close(file);
    error = "cannot read '" + path + "': unsupported length or channel count";
    return false;
  }
  std::vector<double> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_count_t got = sf_readf_double(file, interleaved.data(), info.frames);
  sf_close(file);
  if (got < 0) {
    error = "cannot read '" + path + "': read failed";
    return false;
  }
  out.sampleRate = info.samplerate;
  out.channels.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(got)));
  for (sf_count_t i = 0; i < got; ++i)
    for (int c = 0; c < info.channels; ++c)
      out.channels[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          interleaved[static_cast<size_t>(i) * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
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
      if (frames - 1 - i < fade) gain *= static_cast<double>(frames - 1 - i) / fade;
      samples[static_cast<size_t>(i)] = gain * std::sin(2. * kPi * frequency * i / sampleRate);
    }
    data.channels.push_back(std::move(samples));
  }
  return data;
}
