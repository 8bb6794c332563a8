/*
 * Parses JSON text into one shared tree and reads it through JsonNode, a light view made of the
 * shared document and a pointer into it. Lookups that find nothing give an absent node instead of
 * an error, and the As methods turn that into a zero, false or empty value, while a value of the
 * wrong type throws JsonError. ParseJson feeds the library's parser through CheckedBuilder, then
 * rejects repeated member names and text behind a NUL byte, both of which the library would let
 * pass.
 */
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace engine {

using Tree = JsonNode::Tree;

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject())
        return {};
    auto it = node_->find(std::string(key));
    if (it == node_->end())
        return {};
    // The child takes the shared document along, because its pointer is valid only while that tree
    // lives.
    return JsonNode(doc_, &*it);
}

JsonNode JsonNode::operator[](size_t index) const {
    if (!IsArray() || index >= node_->size())
        return {};
    return JsonNode(doc_, &(*node_)[index]);
}

size_t JsonNode::size() const {
    // The library gives a number or string the size 1; here they count as 0, so a loop over the
    // elements does nothing.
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
    // Has to come before node_ is read, since an absent node has a null one.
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
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 instead of the largest int32_t.
        if (node_->is_number_unsigned()) {
            auto v = node_->get<uint64_t>();
            return v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                       ? std::numeric_limits<int32_t>::max()
                       : static_cast<int32_t>(v);
        }
        auto v = node_->get<int64_t>();
        // Out of range values stop at the nearest limit: -3000000000 gives -2147483648.
        if (v > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    }
    // Fractions are cut towards zero, 2.9 to 2 and -2.9 to -2. AsDouble throws here for anything
    // that is no number.
    double d = std::trunc(AsDouble());
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, as it
    // is for values out of range.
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
    // Numbers are not taken as truth values: 0 and 1 throw too.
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

namespace {

// Builds the tree as the library's own builder does, and notes the first member name an
// object repeats: the tree would keep only one of two equal names. (The library's builder with
// a callback walks the whole enclosing list at the end of every object, which makes a list of
// many objects quadratic.)
class CheckedBuilder {
  public:
    using number_integer_t = Tree::number_integer_t;
    using number_unsigned_t = Tree::number_unsigned_t;
    using number_float_t = Tree::number_float_t;
    using string_t = Tree::string_t;
    using binary_t = Tree::binary_t;

    // The tree is built in place in `root`, which must outlive the builder.
    explicit CheckedBuilder(Tree& root) : dom_(root) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // One set for each open object, so {"a":{"a":1}} passes and {"a":1,"a":2} is noted.
        seen_.emplace_back();
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        // Only notes the name and lets the parse go on, so a syntax error further on is reported
        // in place of the duplicate.
        if (!seen_.empty() && !seen_.back().insert(k).second && duplicate_.empty())
            duplicate_ = k;
        return dom_.key(k);
    }
    bool end_object() {
        if (!seen_.empty())
            seen_.pop_back();
        return dom_.end_object();
    }
    // Arrays need no set: an object inside one opens its own.
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        // The library's builder throws here by default, which is what ParseJson catches.
        return dom_.parse_error(at, token, e);
    }

    const std::string& duplicate() const { return duplicate_; }

  private:
    nlohmann::detail::json_sax_dom_parser<Tree> dom_;
    std::vector<std::set<std::string>> seen_;
    std::string duplicate_;
};

}  // namespace

JsonNode ParseJson(std::string_view text) {
    auto doc = std::make_shared<Tree>();
    CheckedBuilder builder(*doc);
    try {
        // The result can go unused because a syntax error arrives as an exception.
        Tree::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
    if (!builder.duplicate().empty())
        throw JsonError("duplicate member \"" + builder.duplicate() + "\"");
    // The library takes a NUL byte for the end of the text, as in a C string, so whatever
    // follows one would pass unread; no JSON text holds a raw NUL byte.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // A NUL byte before or inside the value has already failed the parse, so this one comes
        // after it.
        const std::string_view before = text.substr(0, nul);
        const size_t lineStart = before.rfind('\n');
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t column = nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        throw JsonError("parse error at line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": a NUL byte after the value");
    }
    // Taken before the call, because doc may already be moved from when the other argument is
    // evaluated.
    const Tree* root = doc.get();
    return JsonNode(std::move(doc), root);
}

}  // namespace engine
