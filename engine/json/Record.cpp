#include "engine/json/Record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Header-only: one formatter on every platform, nothing to link.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace engine {

namespace {

// The text std::to_chars(first, last, value) gives, on every standard library: the shortest
// digits that read back to the value, fixed or scientific, whichever is shorter (fixed on a
// tie); fixed integers are written exactly. The browser's library has no floating-point
// to_chars, and the save must read the same everywhere, so the digits come from {fmt}.
template <typename T>
std::string ShortestText(T v) {
    const std::string text = fmt::format("{}", v);
    std::string digits;
    int exponent = 0;  // the value is digits * 10^exponent
    int fraction = 0;
    bool inFraction = false;
    size_t i = text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
        } else {
            digits += text[i];
            fraction += inFraction ? 1 : 0;
        }
    }
    if (i < text.size())
        exponent = std::atoi(text.c_str() + i + 1);
    exponent -= fraction;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));

    const int n = static_cast<int>(digits.size());
    const std::string sign = std::signbit(v) ? "-" : "";
    std::string scientific = sign;
    scientific += digits[0];
    if (n > 1) {
        scientific += '.';
        scientific.append(digits, 1);
    }
    const int e = exponent + n - 1;
    scientific += fmt::format("e{}{:02d}", e < 0 ? '-' : '+', e < 0 ? -e : e);

    std::string fixed;
    if (exponent >= 0)
        fixed = fmt::format("{:.0f}", v);  // exact, as printf("%.0f") writes it
    else if (const int point = n + exponent; point > 0)
        fixed = fmt::format("{}{}.{}", sign, digits.substr(0, point), digits.substr(point));
    else
        fixed = fmt::format("{}0.{}{}", sign, std::string(-point, '0'), digits);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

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
    std::string text = ShortestText(v);
    // JSON readers parse to a double first; for a few values (7.038531e-26) the shortest float
    // text then rounds to the neighbouring float. The double's own shortest text is exact.
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) != v)
        text = ShortestText(static_cast<double>(v));
    return put(text);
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
