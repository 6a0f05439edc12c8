#pragma once
#include <string>
#include <vector>

// Audio held per channel as doubles, read from and written to WAV files (libsndfile).
struct AudioData {
  double sampleRate = 48000.;
  std::vector<std::vector<double>> channels;
  int Frames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// Reads any file libsndfile knows; false with a message for a missing or unreadable file. A file
// holding fewer frames than its header declares gives what it holds; declaredFrames (when given)
// receives the count the header declares (at least the frames read).
bool ReadAudioFile(const std::string& path, AudioData& out, std::string& error, long long* declaredFrames = nullptr);
// Writes a 32-bit float WAV file; false with a message when it cannot be written.
bool WriteAudioFile(const std::string& path, const AudioData& data, std::string& error);
// The built-in test signal: two seconds of a 440 Hz (left) and 660 Hz (right) sine at
// -12 dBFS with 10 ms fades, stereo or mono.
AudioData TestSignal(double sampleRate, int channelCount, double seconds = 2.);
