#include "engine/json/Record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

std::string FormatFloat(float v) {
    char buf[kFormatFloatMax];
    return std::string(buf, FormatFloatTo(v, buf));
}

char* FormatFloatTo(float v, char* out) {
    auto put = [out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    if (!std::isfinite(v))
        return put("0");
    // "-0" would read back as the integer 0; a fraction keeps the sign.
    if (v == 0.0f)
        return put(std::signbit(v) ? "-0.0" : "0");
    // One place kept for the terminator the check below reads up to.
    char* const last = out + kFormatFloatMax - 1;
    auto res = std::to_chars(out, last, v);
    *res.ptr = '\0';
    // JSON readers parse to a double first; for a few values (7.038531e-26) the shortest float
    // text then rounds to the neighbouring float. The double's own shortest text is exact.
    if (static_cast<float>(std::strtod(out, nullptr)) != v)
        res = std::to_chars(out, last, static_cast<double>(v));
    return res.ptr;
}

void RecordWriter::Newline() {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth_ * indentWidth_), ' ');
}

namespace {
bool NeedsEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}
}  // namespace

void RecordWriter::String(std::string_view s) {
    out_ += '"';
    size_t plain = 0;  // start of the run of characters copied as they are
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!NeedsEscape(c))
            continue;
        out_.append(s.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default: {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                out_ += esc;
            }
        }
    }
    out_.append(s.data() + plain, s.size() - plain);
    out_ += '"';
}

void RecordWriter::Name(const char* name) {
    String(name);
    out_ += ": ";
}

void RecordWriter::Value(int32_t v) {
    char buf[16];
    out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void RecordWriter::Value(float v) {
    char buf[kFormatFloatMax];
    out_.append(buf, FormatFloatTo(v, buf));
}

void RecordWriter::Member(const char* name, float v, bool last) {
    Newline();
    Name(name);
    Value(v);
    if (!last)
        out_ += ',';
}

void RecordWriter::Value(const glm::vec3& v) {
    out_ += '{';
    ++depth_;
    Member("x", v.x, false);
    Member("y", v.y, false);
    Member("z", v.z, true);
    --depth_;
    Newline();
    out_ += '}';
}

void RecordWriter::Value(const glm::quat& q) {
    out_ += '{';
    ++depth_;
    Member("x", q.x, false);
    Member("y", q.y, false);
    Member("z", q.z, false);
    Member("w", q.w, true);
    --depth_;
    Newline();
    out_ += '}';
}

void RecordReader::Read(const JsonNode& n, int32_t& v) {
    if (!n.IsNumber())
        throw JsonError("expected a number, found " + n.Describe());
    v = n.AsInt();
}

namespace {
float Component(const JsonNode& n, const char* name) {
    JsonNode c = n[name];
    if (c.exists() && !c.IsNumber())
        throw JsonError(std::string("\"") + name + "\": expected a number, found " + c.Describe());
    return c.AsFloat();
}
}  // namespace

void RecordReader::Read(const JsonNode& n, glm::vec3& v) {
    if (!n.IsObject())
        throw JsonError("expected an object, found " + n.Describe());
    v = {Component(n, "x"), Component(n, "y"), Component(n, "z")};
}

void RecordReader::Read(const JsonNode& n, glm::quat& q) {
    if (!n.IsObject())
        throw JsonError("expected an object, found " + n.Describe());
    q = glm::quat(Component(n, "w"), Component(n, "x"), Component(n, "y"), Component(n, "z"));
}

}  // namespace engine
