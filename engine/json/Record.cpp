#include "engine/json/Record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FormatFloat(float v) {
    if (!std::isfinite(v))
        return "0";
    // "-0" would read back as the integer 0; a fraction keeps the sign.
    if (v == 0.0f)
        return std::signbit(v) ? "-0.0" : "0";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string text(buf, res.ptr);
    // JSON readers parse to a double first; for a few values (7.038531e-26) the shortest float
    // text then rounds to the neighbouring float. The double's own shortest text is exact.
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) != v) {
        res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
        text.assign(buf, res.ptr);
    }
    return text;
}

void RecordWriter::Newline() {
    out_ += '\n';
    out_.append(static_cast<size_t>(depth_ * indentWidth_), ' ');
}

void RecordWriter::String(std::string_view s) {
    out_ += '"';
    for (char c : s) {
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
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                    out_ += esc;
                } else {
                    out_ += c;
                }
        }
    }
    out_ += '"';
}

void RecordWriter::Value(float v) {
    out_ += FormatFloat(v);
}

void RecordWriter::Member(const char* name, float v, bool last) {
    Newline();
    String(name);
    out_ += ": ";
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
