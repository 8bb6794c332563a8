#pragma once
// Plain-record serializer: a record lists its fields once,
//
//   template <class Self, class V> static void VisitFields(Self& self, V& v) {
//       v("Money", self.Money);
//       v("plantsPosition", self.plantsPosition);
//   }
//
// and WriteRecord gives indented JSON with exactly those members in that order; ReadRecord
// fills a record from such text. Floats are written in the shortest form that reads back to
// the same 32-bit value; vectors as {"x","y","z"}, quaternions as {"x","y","z","w"}.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/json/Json.h"

namespace engine {

namespace record_detail {
struct Probe {
    template <class T>
    void operator()(const char*, T&) {}
};
}  // namespace record_detail

template <class T>
concept Record = requires(T& t, record_detail::Probe& p) {
    T::VisitFields(t, p);
};

// Writes into one buffer: its own, or one the caller keeps across writes so that its memory is
// reused. Values go straight into the buffer, with no text of their own on the way.
class RecordWriter {
  public:
    explicit RecordWriter(int indentWidth = 4) : out_(own_), indentWidth_(indentWidth) {}
    // Appends to `out`, which must outlive the writer.
    explicit RecordWriter(std::string& out, int indentWidth = 4)
        : out_(out), indentWidth_(indentWidth) {}
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    template <Record R>
    void Object(const R& record) {
        out_ += '{';
        ++depth_;
        first_ = true;
        R::VisitFields(record, *this);
        --depth_;
        if (!first_)
            Newline();
        out_ += '}';
        first_ = false;
    }

    template <class T>
    void operator()(const char* name, const T& value) {
        if (!first_)
            out_ += ',';
        first_ = false;
        Newline();
        Name(name);
        Value(value);
    }

    void Value(int32_t v);
    void Value(bool v) { out_ += v ? "true" : "false"; }
    void Value(float v);
    void Value(const std::string& v) { String(v); }
    void Value(const glm::vec3& v);
    void Value(const glm::quat& q);
    template <Record R>
    void Value(const R& r) {
        Object(r);
    }
    template <class T>
    void Value(const std::vector<T>& list) {
        if (list.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        ++depth_;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                out_ += ',';
            Newline();
            first_ = true;
            Value(list[i]);
        }
        --depth_;
        Newline();
        out_ += ']';
        first_ = false;
    }

    std::string Take() { return std::move(out_); }

  private:
    void Newline();
    void String(std::string_view s);
    // `"name": `
    void Name(const char* name);
    // `{` then one member per value, named by one character of `names` each, on lines one
    // level deeper; `}` on a line of its own. What Newline, Name and Value would write.
    void FloatObject(const float* values, const char* names, size_t count);

    std::string own_;
    std::string& out_;
    int depth_ = 0;
    int indentWidth_;
    bool first_ = true;
};

template <Record R>
std::string WriteRecord(const R& record) {
    RecordWriter w;
    w.Object(record);
    return w.Take();
}

// The same text into `out` (emptied first), reusing its memory.
template <Record R>
void WriteRecord(const R& record, std::string& out) {
    out.clear();
    RecordWriter w(out);
    w.Object(record);
}

// Reads members by name; an absent member leaves the field as it was. A member of the wrong
// type throws JsonError naming it.
class RecordReader {
  public:
    explicit RecordReader(JsonNode node) : node_(std::move(node)) {}

    template <class T>
    void operator()(const char* name, T& field) {
        JsonNode member = node_[name];
        if (!member.exists())
            return;
        try {
            Read(member, field);
        } catch (const JsonError& e) {
            throw JsonError(std::string("member \"") + name + "\": " + e.what());
        }
    }

    static void Read(const JsonNode& n, int32_t& v);
    static void Read(const JsonNode& n, bool& v) { v = n.AsBool(); }
    static void Read(const JsonNode& n, float& v) { v = n.AsFloat(); }
    static void Read(const JsonNode& n, std::string& v) { v = n.AsString(); }
    static void Read(const JsonNode& n, glm::vec3& v);
    static void Read(const JsonNode& n, glm::quat& q);
    template <Record R>
    static void Read(const JsonNode& n, R& r) {
        if (!n.IsObject())
            throw JsonError("expected an object, found " + n.Describe());
        RecordReader inner(n);
        R::VisitFields(r, inner);
    }
    template <class T>
    static void Read(const JsonNode& n, std::vector<T>& list) {
        if (!n.IsArray())
            throw JsonError("expected an array, found " + n.Describe());
        list.clear();
        list.reserve(n.size());
        for (size_t i = 0; i < n.size(); ++i) {
            T item{};
            Read(n[i], item);
            list.push_back(std::move(item));
        }
    }

  private:
    JsonNode node_;
};

// Parses `text` into `record`. Throws JsonError on malformed text or a mistyped member.
// Returns false (record untouched) when the text holds no object, e.g. "null" or nothing.
template <Record R>
bool ReadRecord(std::string_view text, R& record) {
    std::string_view trimmed = text;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front())))
        trimmed.remove_prefix(1);
    if (trimmed.empty())
        return false;
    JsonNode root = ParseJson(text);
    if (root.IsNull())
        return false;
    RecordReader::Read(root, record);
    return true;
}

// Shortest text that reads back to the same float, also through a reader that parses to a
// double first; negative zero keeps its sign ("-0.0"); non-finite values are written as 0
// since JSON has no spelling for them.
std::string FormatFloat(float v);
// The same text written at `out`, which has room for kFormatFloatMax characters; returns the
// end of the text.
constexpr size_t kFormatFloatMax = 32;
char* FormatFloatTo(float v, char* out);

}  // namespace engine
