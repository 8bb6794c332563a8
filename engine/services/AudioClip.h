#pragma once
// A sound asset: a name (effects are found by it) and mono PCM samples.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip : public Object {
  public:
    explicit AudioClip(std::string name = {}, std::vector<float> samples = {},
                       int sampleRate = 44100)
        : samples(std::move(samples)), sampleRate(sampleRate), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // Seconds of sound; 0 for a clip without samples.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }

    std::vector<float> samples;  // mono, -1..1
    int sampleRate;

  private:
    std::string name_;
};

}  // namespace engine
