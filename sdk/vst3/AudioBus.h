#pragma once
#include <string>
#include <vector>

#include "sdk/vst3/FObject.h"
#include "sdk/vst3/IComponent.h"

namespace vst3 {

// An audio bus of a component: name, type, flags, activation and speaker arrangement.
class AudioBus : public FObject {
public:
  AudioBus(const char16_t* name, int32 busType, uint32 flags, SpeakerArrangement arrangement)
      : name_(name ? name : u""), busType_(busType), flags_(flags), arrangement_(arrangement),
        active_((flags & BusInfo::kDefaultActive) != 0) {}

  // Fills the record (the direction is the caller's); the name is cut to 127 units.
  void getInfo(BusInfo& info, int32 direction) const;
  bool isActive() const { return active_; }
  void setActive(bool state) { active_ = state; }
  SpeakerArrangement getArrangement() const { return arrangement_; }
  void setArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }
  int32 channelCount() const { return speaker::Count(arrangement_); }
  const std::u16string& name() const { return name_; }

  const char* isA() const override { return "AudioBus"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {
    return NameIn(name, "AudioBus", askBaseClass, {"Bus", "FObject"});
  }

private:
  std::u16string name_;
  int32 busType_ = kMain;
  uint32 flags_ = BusInfo::kDefaultActive;
  SpeakerArrangement arrangement_ = speaker::kEmpty;
  bool active_ = true;
};

// The audio buses of one direction, in order. Owns them.
class AudioBusList {
public:
  AudioBusList() = default;
  ~AudioBusList() { clear(); }
  AudioBusList(const AudioBusList&) = delete;
  AudioBusList& operator=(const AudioBusList&) = delete;

  AudioBus* add(AudioBus* bus);
  // Null outside 0..count-1.
  AudioBus* at(int32 index) const;
  int32 count() const { return static_cast<int32>(buses_.size()); }
  // Removes and releases the bus at index; false outside the list.
  bool removeAt(int32 index);
  // Puts a bus in place of the one at index (released); false (and the new one released) outside.
  bool replace(int32 index, AudioBus* bus);
  void clear();

private:
  std::vector<AudioBus*> buses_;
};

} // namespace vst3
