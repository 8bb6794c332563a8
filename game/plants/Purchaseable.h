/*
 * Declares a read-only interface through which callers can query an item without knowing its
 * concrete type; a concrete class must implement every getter.
 */
#pragma once
// Something the player can buy.

#include <cstdint>
#include <string>

namespace game {

class Purchaseable {
  public:
    virtual ~Purchaseable() = default;
    virtual int32_t GetId() const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual float GetPrice() const = 0;
    virtual int32_t GetQuantity() const = 0;
    virtual int32_t GetTheme() const = 0;
};

}  // namespace game
