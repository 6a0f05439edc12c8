/*
 * Fills host bus records and keeps an ordered list of bus pointers that owns one reference per
 * bus: add takes over the caller's reference to a non-null bus, and removeAt, replace and clear
 * each release the buses they drop.
 */
#include "sdk/vst3/AudioBus.h"

namespace vst3 {

void AudioBus::getInfo(BusInfo& info, int32 direction) const {
  info.mediaType = kAudio;
  info.direction = direction;
  info.channelCount = channelCount();
  // A 200-unit name copies 127 units and puts the terminator at index 127, the last of String128's
  // 128 slots.
  size_t n = name_.size() < 127 ? name_.size() : 127;
  for (size_t i = 0; i < n; ++i) info.name[i] = name_[i];
  info.name[n] = 0;
  info.busType = busType_;
  info.flags = flags_;
}

AudioBus* AudioBusList::add(AudioBus* bus) {
  if (bus) buses_.push_back(bus);
  return bus;
}

AudioBus* AudioBusList::at(int32 index) const {
  if (index < 0 || index >= count()) return nullptr;
  return buses_[static_cast<size_t>(index)];
}

bool AudioBusList::removeAt(int32 index) {
  AudioBus* bus = at(index);
  if (!bus) return false;
  buses_.erase(buses_.begin() + index);
  bus->release();
  return true;
}

bool AudioBusList::replace(int32 index, AudioBus* bus) {
  AudioBus* old = at(index);
  if (!old || !bus) {
    if (bus) bus->release();
    return false;
  }
  buses_[static_cast<size_t>(index)] = bus;
  old->release();
  return true;
}

void AudioBusList::clear() {
  for (AudioBus* b : buses_) b->release();
  buses_.clear();
}

} // namespace vst3
