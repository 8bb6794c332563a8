#pragma once
// JSON document tree for content tables: objects keep their members in text order, names
// match exactly, and number reads as int32 truncate toward zero. An absent member reads as
// an empty node: 0 as a number, "" as a string.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonNode {
  public:
    using Tree = nlohmann::ordered_json;

    JsonNode() = default;
    JsonNode(std::shared_ptr<const Tree> doc, const Tree* node)
        : doc_(std::move(doc)), node_(node) {}

    bool exists() const { return node_ != nullptr; }
    bool IsNull() const { return node_ == nullptr || node_->is_null(); }
    bool IsObject() const { return node_ && node_->is_object(); }
    bool IsArray() const { return node_ && node_->is_array(); }
    bool IsNumber() const { return node_ && node_->is_number(); }
    bool IsString() const { return node_ && node_->is_string(); }
    bool IsBool() const { return node_ && node_->is_boolean(); }

    // Member by exact name; an empty node when absent or when this is not an object.
    JsonNode operator[](std::string_view key) const;
    // Element by position; an empty node when out of range or when this is not an array.
    JsonNode operator[](size_t index) const;
    JsonNode operator[](int index) const {
        return (*this)[static_cast<size_t>(index < 0 ? -1 : index)];
    }
    // Members of an object or elements of an array; 0 otherwise.
    size_t size() const;

    // Number reads: absent or null gives 0; anything but a number throws JsonError.
    // Fractions truncate toward zero; values beyond the int32 range saturate.
    int32_t AsInt() const;
    double AsDouble() const;
    float AsFloat() const { return static_cast<float>(AsDouble()); }
    bool AsBool() const;
    // Absent or null gives ""; anything but a string throws JsonError.
    std::string AsString() const;

    // Each member of an object, in text order.
    void ForEachMember(
        const std::function<void(const std::string& key, const JsonNode&)>& fn) const;

    const Tree* raw() const { return node_; }
    std::string Describe() const;  // short type name for messages

  private:
    std::shared_ptr<const Tree> doc_;  // keeps the tree alive
    const Tree* node_ = nullptr;
};

// Parses text into a tree. Throws JsonError with the reader's description on malformed text
// (anything but whitespace after the value, a NUL byte included) or on an object that repeats
// a member name.
JsonNode ParseJson(std::string_view text);

}  // namespace engine
