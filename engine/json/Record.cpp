#include "engine/json/Record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Header-only: one formatter on every platform, nothing to link.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace engine {

namespace {

// The shortest digits that read back to `v`: |v| is about digits * 10^exponent.
struct Decimal {
    uint64_t digits = 0;  // no trailing zeros
    int exponent = 0;
    int count = 0;  // how many digits
};

template <typename T>
Decimal ShortestDecimal(T v) {
    // The digits {fmt} writes for "{}" (its shortest round-trip form), without the text.
    const auto shortest = fmt::detail::dragonbox::to_decimal(std::fabs(v));
    Decimal d;
    d.digits = shortest.significand;
    d.exponent = shortest.exponent;
    while (d.digits != 0 && d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    for (uint64_t rest = d.digits; rest != 0 || d.count == 0; rest /= 10)
        ++d.count;
    return d;
}

// Writes the digits of `d` (count of them) at `out`; returns the end.
char* PutDigits(const Decimal& d, char* out) {
    uint64_t rest = d.digits;
    for (int i = d.count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return out + d.count;
}

char* Copy(const char* from, int count, char* to) {
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
    return to + count;
}

// The text std::to_chars(first, last, value) gives, on every standard library: the shortest
// digits that read back to the value, fixed or scientific, whichever is shorter (fixed on a
// tie); fixed integers are written exactly. The browser's library has no floating-point
// to_chars, and the save must read the same everywhere, so the digits come from {fmt}.
// Writes at most kFormatFloatMax characters at `out`; `exact` tells whether the text is the
// value's own (an integer written out whole).
template <typename T>
char* ShortestText(T v, const Decimal& d, char* out, bool& exact) {
    const int sign = std::signbit(v) ? 1 : 0;
    const int n = d.count;
    const int e = d.exponent + n - 1;  // of the first digit
    const int magnitude = e < 0 ? -e : e;
    const int scientificSize = sign + n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    char digits[24];
    PutDigits(d, digits);
    char* p = out;
    if (sign)
        *p++ = '-';
    exact = false;
    if (d.exponent >= 0) {
        // The value written out whole, as printf("%.0f") writes it; when the digits and their
        // zeros are the value itself, that is them.
        constexpr uint64_t kExactLimit = uint64_t{1} << 53;
        uint64_t whole = d.digits;
        bool fits = true;
        for (int i = 0; i < d.exponent && fits; ++i) {
            fits = whole <= kExactLimit / 10;
            whole *= 10;
        }
        if (fits && static_cast<double>(whole) == std::fabs(static_cast<double>(v))) {
            if (sign + n + d.exponent <= scientificSize) {
                p = Copy(digits, n, p);
                for (int i = 0; i < d.exponent; ++i)
                    *p++ = '0';
                exact = true;
                return p;
            }
        } else {
            char fixed[64];
            const char* end = fmt::format_to(fixed, "{:.0f}", v);
            if (end - fixed <= scientificSize) {
                exact = true;
                return Copy(fixed, static_cast<int>(end - fixed), out);
            }
        }
    } else if (const int point = n + d.exponent; point > 0) {
        if (sign + n + 1 <= scientificSize) {
            p = Copy(digits, point, p);
            *p++ = '.';
            return Copy(digits + point, n - point, p);
        }
    } else if (sign + 2 - point + n <= scientificSize) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -point; ++i)
            *p++ = '0';
        return Copy(digits, n, p);
    }
    // Scientific: d[.ddd]e±XX.
    *p++ = digits[0];
    if (n > 1) {
        *p++ = '.';
        p = Copy(digits + 1, n - 1, p);
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    if (magnitude >= 100)
        *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

// The float a reader that parses to a double first gets from digits * 10^exponent.
float ReadThroughDouble(const Decimal& d, const char* text, const char* end) {
    // Both factors are exact doubles and one operation rounds correctly, as strtod does.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMaxPower = 22;
    if (d.digits < (uint64_t{1} << 53) && d.exponent >= -kMaxPower && d.exponent <= kMaxPower) {
        const double digits = static_cast<double>(d.digits);
        return static_cast<float>(d.exponent < 0 ? digits / kPowers[-d.exponent]
                                                 : digits * kPowers[d.exponent]);
    }
    return static_cast<float>(std::strtod(std::string(text, end).c_str(), nullptr));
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
    const Decimal d = ShortestDecimal(v);
    bool exact = false;
    char* end = ShortestText(v, d, out, exact);
    // JSON readers parse to a double first; for a few values (7.038531e-26) the shortest float
    // text then rounds to the neighbouring float. The double's own shortest text is exact.
    if (!exact && std::fabs(ReadThroughDouble(d, out, end)) != std::fabs(v)) {
        const double wide = v;
        end = ShortestText(wide, ShortestDecimal(wide), out, exact);
    }
    return end;
}

namespace {
// A line break and the indentation of most lines, copied in one piece.
constexpr size_t kBreakIndent = 64;
constexpr auto kBreak = [] {
    std::array<char, kBreakIndent + 1> text{};
    text.fill(' ');
    text[0] = '\n';
    return text;
}();
}  // namespace

void RecordWriter::Newline() {
    const size_t indent = static_cast<size_t>(depth_ * indentWidth_);
    if (indent <= kBreakIndent) {
        out_.append(kBreak.data(), indent + 1);
        return;
    }
    out_ += '\n';
    out_.append(indent, ' ');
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

void RecordWriter::FloatObject(const float* values, const char* names, size_t count) {
    const size_t inner = static_cast<size_t>((depth_ + 1) * indentWidth_);
    const size_t outer = static_cast<size_t>(depth_ * indentWidth_);
    // Each member: line break, indentation, "n": , the value, a comma.
    const size_t bound = 1 + count * (1 + inner + 5 + kFormatFloatMax + 1) + 1 + outer + 1;
    const size_t start = out_.size();
    out_.resize(start + bound);
    char* p = out_.data() + start;
    *p++ = '{';
    for (size_t i = 0; i < count; ++i) {
        *p++ = '\n';
        std::memset(p, ' ', inner);
        p += inner;
        *p++ = '"';
        *p++ = names[i];
        *p++ = '"';
        *p++ = ':';
        *p++ = ' ';
        p = FormatFloatTo(values[i], p);
        if (i + 1 < count)
            *p++ = ',';
    }
    *p++ = '\n';
    std::memset(p, ' ', outer);
    p += outer;
    *p++ = '}';
    out_.resize(static_cast<size_t>(p - out_.data()));
}

void RecordWriter::Value(const glm::vec3& v) {
    const float values[] = {v.x, v.y, v.z};
    FloatObject(values, "xyz", 3);
}

void RecordWriter::Value(const glm::quat& q) {
    const float values[] = {q.x, q.y, q.z, q.w};
    FloatObject(values, "xyzw", 4);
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
