/*
 * Carries the fixed values of one plant kind, set through the constructor and read through
 * getters, with no setters. It checks nothing itself: PlantDatabase refuses a loaded kind whose
 * price or experience is negative or whose level counts are below 1.
 */
#pragma once
// A plant kind's description.

#include <cstdint>
#include <string>

namespace game {

class PlantInfo {
  public:
    PlantInfo() = default;
    PlantInfo(int32_t id, std::string name, int32_t theme, int32_t price, int32_t exp,
              int32_t max_level, int32_t range_level)
        : _id(id),
          _name(std::move(name)),
          _theme(theme),
          _price(price),
          _exp(exp),
          _maxLevel(max_level),
          _rangeLevel(range_level) {}

    int32_t ID() const { return _id; }
    const std::string& Name() const { return _name; }
    int32_t Theme() const { return _theme; }
    int32_t Price() const { return _price; }
    int32_t Exp() const { return _exp; }
    // Number of levels: levels run from 0 to MaxLevel - 1.
    int32_t MaxLevel() const { return _maxLevel; }
    // Levels per range (visual stage); positive.
    int32_t RangeLevel() const { return _rangeLevel; }

    friend bool operator==(const PlantInfo&, const PlantInfo&) = default;

  private:
    int32_t _id = 0;
    std::string _name;
    int32_t _theme = 0;
    int32_t _price = 0;
    int32_t _exp = 0;
    int32_t _maxLevel = 0;
    // A default-built PlantInfo has 0 here, so its RangeLevel must not be used as a divisor; only
    // loaded kinds are known to be positive.
    int32_t _rangeLevel = 0;
};

}  // namespace game
