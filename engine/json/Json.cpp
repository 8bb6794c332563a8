#include "engine/json/Json.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace engine {

using Tree = JsonNode::Tree;

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject())
        return {};
    auto it = node_->find(std::string(key));
    if (it == node_->end())
        return {};
    return JsonNode(doc_, &*it);
}

JsonNode JsonNode::operator[](size_t index) const {
    if (!IsArray() || index >= node_->size())
        return {};
    return JsonNode(doc_, &(*node_)[index]);
}

size_t JsonNode::size() const {
    if (IsObject() || IsArray())
        return node_->size();
    return 0;
}

std::string JsonNode::Describe() const {
    if (node_ == nullptr)
        return "absent";
    return node_->type_name();
}

double JsonNode::AsDouble() const {
    if (IsNull())
        return 0.0;
    if (!node_->is_number())
        throw JsonError("expected a number, found " + Describe());
    return node_->get<double>();
}

int32_t JsonNode::AsInt() const {
    if (IsNull())
        return 0;
    if (node_->is_number_integer()) {
        if (node_->is_number_unsigned()) {
            auto v = node_->get<uint64_t>();
            return v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                       ? std::numeric_limits<int32_t>::max()
                       : static_cast<int32_t>(v);
        }
        auto v = node_->get<int64_t>();
        if (v > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    }
    double d = std::trunc(AsDouble());
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

bool JsonNode::AsBool() const {
    if (IsNull())
        return false;
    if (!node_->is_boolean())
        throw JsonError("expected true or false, found " + Describe());
    return node_->get<bool>();
}

std::string JsonNode::AsString() const {
    if (IsNull())
        return {};
    if (!node_->is_string())
        throw JsonError("expected a string, found " + Describe());
    return node_->get<std::string>();
}

void JsonNode::ForEachMember(
    const std::function<void(const std::string&, const JsonNode&)>& fn) const {
    if (!IsObject())
        return;
    for (auto it = node_->begin(); it != node_->end(); ++it)
        fn(it.key(), JsonNode(doc_, &it.value()));
}

JsonNode ParseJson(std::string_view text) {
    // The tree would keep only one of two equal member names; refuse them instead.
    std::vector<std::set<std::string>> seen;
    std::string duplicate;
    auto callback = [&](int, nlohmann::json::parse_event_t event, Tree& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) {
            seen.emplace_back();
        } else if (event == E::object_end) {
            if (!seen.empty())
                seen.pop_back();
        } else if (event == E::key && !seen.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!seen.back().insert(key).second && duplicate.empty())
                duplicate = key;
        }
        return true;
    };
    auto doc = std::make_shared<Tree>();
    try {
        *doc = Tree::parse(text.begin(), text.end(), callback);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
    if (!duplicate.empty())
        throw JsonError("duplicate member \"" + duplicate + "\"");
    const Tree* root = doc.get();
    return JsonNode(std::move(doc), root);
}

}  // namespace engine
