// The plain-record serializer behind the save file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/json/Record.h"

namespace {

using ::testing::HasSubstr;

// One static VisitFields names each member and hands it to the visitor. Self is a template
// parameter, so the same list serves a const record being written and a mutable one being read.
// The strings are the JSON keys, and the order of the calls is the order in the text.
struct Item {
    int32_t id = 0;
    std::string label;
    bool operator==(const Item&) const = default;
    template <class Self, class V>
    static void VisitFields(Self& self, V& v) {
        v("id", self.id);
        v("label", self.label);
    }
};

// Mixes scalars, glm types, lists and nested records. _musicSetting starts as true, so a reader
// that cleared absent members would be noticed.
struct Sample {
    int32_t Money = 1000;
    bool _musicSetting = true;
    float speed = 0.0f;
    std::string name;
    glm::vec3 position{0.0f};
    // glm's constructor takes w first, so this is the identity turn; in the text w comes last.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int32_t> plantsID;
    std::vector<glm::vec3> plantsPosition;
    std::vector<glm::quat> plantsRotation;
    std::vector<Item> items;
    Item best;
    bool operator==(const Sample&) const = default;

    template <class Self, class V>
    static void VisitFields(Self& self, V& v) {
        v("Money", self.Money);
        v("_musicSetting", self._musicSetting);
        v("speed", self.speed);
        v("name", self.name);
        v("position", self.position);
        v("rotation", self.rotation);
        v("plantsID", self.plantsID);
        v("plantsPosition", self.plantsPosition);
        v("plantsRotation", self.plantsRotation);
        v("items", self.items);
        v("best", self.best);
    }
};

struct Floats {
    std::vector<float> values;
    template <class Self, class V>
    static void VisitFields(Self& self, V& v) {
        v("values", self.values);
    }
};

// The whole text is compared, so the indentation of four spaces, the order of members and the
// spelling of values are all fixed by this test. Members left alone are written too:
// plantsRotation as [] and best with its defaults.
TEST(Record, WritesEveryFieldInOrderIndented) {
    Sample s;
    s.Money = -5;
    s.speed = 0.1f;
    s.name = "a \"b\"\\\n\t\x01";
    s.position = {1.5f, -2.0f, 0.0f};
    s.rotation = glm::quat(0.5f, 0.25f, -0.75f, 1.0f);  // w, x, y, z
    s.plantsID = {3, 4};
    s.plantsPosition = {{1, 2, 3}};
    s.items = {{7, "seven"}};
    EXPECT_EQ(engine::WriteRecord(s), R"({
    "Money": -5,
    "_musicSetting": true,
    "speed": 0.1,
    "name": "a \"b\"\\\n\t\u0001",
    "position": {
        "x": 1.5,
        "y": -2,
        "z": 0
    },
    "rotation": {
        "x": 0.25,
        "y": -0.75,
        "z": 1,
        "w": 0.5
    },
    "plantsID": [
        3,
        4
    ],
    "plantsPosition": [
        {
            "x": 1,
            "y": 2,
            "z": 3
        }
    ],
    "plantsRotation": [],
    "items": [
        {
            "id": 7,
            "label": "seven"
        }
    ],
    "best": {
        "id": 0,
        "label": ""
    }
})");
}

TEST(Record, ReadsBackWhatItWrote) {
    Sample s;
    // The largest int32_t. A reader that went through a 32-bit float would round it to 2147483648,
    // one past the range.
    s.Money = 2147483647;
    s._musicSetting = false;
    s.speed = -3.75f;
    s.name = "Grove Isles ü \"q\"";
    s.position = {0.1f, 0.2f, 0.3f};
    s.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.3f, -0.2f));
    s.plantsID = {0, -1, 5};
    s.plantsPosition = {{1, 2, 3}, {-0.5f, 1e-3f, 7e5f}};
    s.plantsRotation = {glm::quat(1, 0, 0, 0), glm::quat(0, 1, 0, 0)};
    s.items = {{1, "one"}, {2, ""}};
    s.best = {9, "nine"};

    Sample back;
    back.Money = 0;
    back.plantsID = {42};  // lists are replaced, not appended to
    ASSERT_TRUE(engine::ReadRecord(engine::WriteRecord(s), back));
    EXPECT_EQ(back, s);
}

// 32-bit values whose text must be chosen with care: shortest forms, extremes, negative
// zero, integers around 2^24, and a value whose shortest text rounds the other way when a
// reader parses it to a double first.
TEST(Record, FloatsReadBackBitForBit) {
    Floats f;
    // From 2^24 = 16777216 on, neighbouring floats are at least 2 apart, so 16777218 is the very
    // next one.
    f.values = {0.1f,
                1e-7f,
                3.4028235e38f,
                -3.4028235e38f,
                FLT_MIN,
                std::numeric_limits<float>::denorm_min(),
                -0.0f,
                0.0f,
                16777215.0f,
                16777216.0f,
                16777218.0f,
                -16777220.0f,
                1.0f / 3.0f,
                123456790000.0f,
                7.038531e-26f,
                -7.038531e-26f,
                std::nextafter(1.0f, 2.0f)};
    Floats back;
    ASSERT_TRUE(engine::ReadRecord(engine::WriteRecord(f), back));
    ASSERT_EQ(back.values.size(), f.values.size());
    // Bits and not values are compared, since -0.0f == 0.0f would hide a lost sign.
    for (size_t i = 0; i < f.values.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(back.values[i]), std::bit_cast<uint32_t>(f.values[i]))
            << engine::FormatFloat(f.values[i]);
}

// Whole numbers get no decimal point, and exponents have at least two digits. Infinity and NaN are
// written as 0, so they do not survive a round trip.
TEST(Record, FloatTextIsShortestAndAlwaysJson) {
    EXPECT_EQ(engine::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(engine::FormatFloat(2.0f), "2");
    EXPECT_EQ(engine::FormatFloat(1e-7f), "1e-07");
    // JSON has no spelling for these.
    EXPECT_EQ(engine::FormatFloat(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(engine::FormatFloat(std::nanf("")), "0");
}

// The float text of saves written before the formatter was shared by every platform (the
// native standard library's to_chars): the same bits must keep giving the same text, so a
// save reads and writes back identically in the browser and natively. Bit patterns, so the
// cases stay exact.
TEST(Record, FloatTextMatchesEarlierSaves) {
    struct Case {
        uint32_t bits;
        const char* text;
    };
    // A plain decimal is used when it is no longer than the exponent form: 100 against 1e+02,
    // 0.001 against 1e-03 on a tie, but 1e-04 against 0.0001 and 1e+06 against 1000000. Long whole
    // numbers are then spelled exactly, as 123456790528. 0x15ae43fd gets more digits than a float
    // needs, since its shortest text, 7.038531e-26, would give a neighbouring float when read
    // through a double.
    const Case cases[] = {
        {0x3dcccccdu, "0.1"},
        {0x3e4ccccdu, "0.2"},
        {0x3e99999au, "0.3"},
        {0x3fc00000u, "1.5"},
        {0x40200000u, "2.5"},
        {0x42c80000u, "100"},
        {0x33d6bf95u, "1e-07"},
        {0x3727c5acu, "1e-05"},
        {0x38d1b717u, "1e-04"},
        {0x3a83126fu, "0.001"},
        {0x42f6e979u, "123.456"},
        {0x449a522bu, "1234.5677"},
        {0x47c34fffu, "99999.99"},
        {0x47f1205au, "123456.7"},
        {0x49742400u, "1e+06"},
        {0x4b3c614eu, "12345678"},
        {0x4b7fffffu, "16777215"},
        {0x4b800000u, "16777216"},
        {0x4b800001u, "16777218"},
        {0xcb800002u, "-16777220"},
        {0x4f32d05eu, "3e+09"},
        {0x501502f9u, "1e+10"},
        {0x58635fa9u, "1e+15"},
        {0x5a0e1bcau, "1e+16"},
        {0x5bb1a2bcu, "1e+17"},
        {0x6258d727u, "1e+21"},
        {0x64078678u, "1e+22"},
        {0x51e5f4c9u, "123456790528"},
        {0x7f7fffffu, "3.4028235e+38"},
        {0xff7fffffu, "-3.4028235e+38"},
        {0x00800000u, "1.1754944e-38"},
        {0x00000001u, "1e-45"},
        {0x3eaaaaabu, "0.33333334"},
        {0x3f2aaaabu, "0.6666667"},
        {0x15ae43fdu, "7.038530691851209e-26"},
        {0x95ae43fdu, "-7.038530691851209e-26"},
        {0x3f800001u, "1.0000001"},
        {0x3f7fffffu, "0.99999994"},
        {0x3c888889u, "0.016666668"},
        {0x42700000u, "60"},
        {0x3f000000u, "0.5"},
        {0xbf400000u, "-0.75"},
        {0x2edbe6ffu, "1e-10"},
        {0x006ce3eeu, "1e-38"},
        {0x002dbbe4u, "4.2e-39"},
        {0x477fe000u, "65504"},
        {0x4e6e6b28u, "1e+09"},
        {0x51ba43b7u, "1e+11"},
        {0x5368d4a5u, "1e+12"},
        {0x391d4952u, "0.00015"},
        {0x35800000u, "9.536743e-07"},
        {0x05391c44u, "8.70385e-36"},
        {0x043c7ad3u, "2.2155692e-36"},
        {0x8b0c4216u, "-2.7012737e-32"},
        {0xa289127du, "-3.71535e-18"},
        {0xe8f7b1b8u, "-9.357623e+24"},
        {0x1cca49b7u, "1.3386294e-21"},
        {0x7ef29baau, "1.6124071e+38"},
        {0x8c609701u, "-1.7301773e-31"},
        {0x989a046cu, "-3.981253e-24"},
        {0xc89034dbu, "-295334.84"},
        {0x0a33e47eu, "8.661511e-33"},
        {0xbe69c1c5u, "-0.22827823"},
        {0xf73f4860u, "-3.8796744e+33"},
        {0x12dbe03fu, "1.3876124e-27"},
        {0xb3197092u, "-3.572547e-08"},
        {0x75d5d6c9u, "5.421463e+32"},
        {0x657ff194u, "7.5541236e+22"},
        {0xf5a32fe3u, "-4.1372834e+32"},
        {0x67f7d3e6u, "2.3406667e+24"},
        {0xf3e85a0du, "-3.6817606e+31"},
        {0xfe61b408u, "-7.500277e+37"},
        {0xa9e847c7u, "-1.0315321e-13"},
        {0x6c42e27au, "9.4240446e+26"},
        {0x498b83bcu, "1142903.5"},
        {0x6c5d8bebu, "1.0713334e+27"},
        {0xace1b04eu, "-6.4144584e-12"},
        {0x27c1fb55u, "5.3840756e-15"},
        {0x16b994b0u, "2.9982197e-25"},
        {0xda49a04fu, "-1.4188183e+16"},
        {0x4fc29162u, "6528615424"},
        {0x01cf6159u, "7.617948e-38"},
        {0x76715ae4u, "1.22381545e+33"},
        {0x4aab68f3u, "5616761.5"},
        {0x92af19b6u, "-1.1050391e-27"},
        {0xf657c59du, "-1.09409365e+33"},
        {0x03f58a58u, "1.4431568e-36"},
        {0xc79e09d7u, "-80915.68"},
        {0x4d601d4au, "235000992"},
        {0x5235ec21u, "195337666560"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FormatFloat(std::bit_cast<float>(c.bits)), c.text) << std::hex << c.bits;
}

// Across the whole range of bit patterns (a fixed sample): the text fits the buffer and a
// reader that parses to a double first gets the same float back.
TEST(Record, FloatTextFitsItsBufferAndReadsBackThroughADouble) {
    // Start of a linear congruential generator: the unsigned product wraps modulo 2^32, so each
    // run tests the same patterns. The increment is odd and the multiplier less one is divisible
    // by 4, so none repeats within the sample.
    uint32_t bits = 1;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(bits);
        // Eight spare bytes past the promised size, filled with x, a character that float text
        // does not contain. If the first of them has changed, the formatter ran over its limit.
        char buf[engine::kFormatFloatMax + 8];
        std::fill(std::begin(buf), std::end(buf), 'x');
        char* end = engine::FormatFloatTo(v, buf);
        ASSERT_LT(end - buf, static_cast<std::ptrdiff_t>(engine::kFormatFloatMax));
        ASSERT_EQ(buf[engine::kFormatFloatMax], 'x') << "wrote past the buffer";
        const std::string text(buf, end);
        // These are written as 0 and cannot read back as they were, but their text has passed the
        // size checks above.
        if (!std::isfinite(v))
            continue;
        ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(std::strtod(text.c_str(), nullptr))),
                  std::bit_cast<uint32_t>(v))
            << text;
    }
}

// The two-argument WriteRecord must replace the buffer's content, not add to it. The order big,
// small, small, big makes the text shrink, stay and grow again, and the first pass meets unrelated
// text, so a leftover tail would show.
TEST(Record, WritingIntoAKeptBufferGivesTheSameText) {
    Sample big;
    big.plantsID = {1, 2, 3, 4, 5, 6, 7, 8};
    big.name = "a long name, longer than the small record's whole text";
    Sample small;
    small.Money = 7;
    std::string buffer = "left over";
    for (const Sample* s : {&big, &small, &small, &big}) {
        engine::WriteRecord(*s, buffer);
        EXPECT_EQ(buffer, engine::WriteRecord(*s));
    }
}

TEST(Record, StringsEscapeOnlyWhatJsonNeeds) {
    struct Case {
        std::string label;
        const char* json;  // as written, quotes included
    };
    // The cases show where escaping stops: 0x1f is escaped, while 0x7f passes as a raw byte. Raw
    // literals take no escapes, so that byte sits in an ordinary literal between two raw ones. Two
    // backslashes become four.
    const Case cases[] = {
        {"", R"("")"},
        {"\"", R"("\"")"},
        {"\\\\", R"("\\\\")"},
        {"ab\n", R"("ab\n")"},
        {"\x1f\x7f", R"("\u001f)"
                     "\x7f"
                     R"(")"},
        {"\xc3\xa9\"x\"", "\"\xc3\xa9\\\"x\\\"\""},  // UTF-8 bytes pass as they are
    };
    for (const Case& c : cases) {
        // INT32_MIN has no positive counterpart in 32 bits, so a writer that negated it first
        // would overflow.
        Item item{INT32_MIN, c.label};
        EXPECT_EQ(engine::WriteRecord(item), std::string("{\n    \"id\": -2147483648,\n    "
                                                         "\"label\": ") +
                                                 c.json + "\n}")
            << c.label;
    }
}

// Reading overlays the record: 12.9 is cut to 12, not rounded to 13, and the unknown member is
// skipped with the values nested in it. The rule holds inside best as well, where only id is given
// and label keeps its empty default.
TEST(Record, AbsentMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
    Sample s;
    s.name = "kept";
    s.plantsID = {1, 2};
    ASSERT_TRUE(engine::ReadRecord(R"({"Money": 12.9, "other": [1, {}], "best": {"id": 3}})", s));
    EXPECT_EQ(s.Money, 12);
    EXPECT_EQ(s.name, "kept");
    EXPECT_EQ(s.plantsID, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.best, (Item{3, ""}));
    EXPECT_TRUE(s._musicSetting);
}

// Blank text and null mean that there is no record, which is an answer and not an error: the
// result is false and Money stays 77. Text that is there but broken throws instead.
TEST(Record, NoObjectReadsAsFalseAndLeavesTheRecord) {
    for (const char* text : {"", "   \n\t", "null", " null "}) {
        Sample s;
        s.Money = 77;
        EXPECT_FALSE(engine::ReadRecord(text, s)) << text;
        EXPECT_EQ(s.Money, 77);
    }
}

// Types are not converted: true is no number, 1 is no bool, and a vector must be an object with
// named members. The message has to name the member, which for a wrong list element may be the
// list itself.
TEST(Record, WrongTypesThrowNamingTheMember) {
    struct Case {
        const char* text;
        const char* member;
    };
    // The y is looked for with its quotes, since a bare letter could be found in some other word
    // of the message.
    const Case cases[] = {
        {R"({"Money": "lots"})", "Money"},
        {R"({"Money": true})", "Money"},
        {R"({"_musicSetting": 1})", "_musicSetting"},
        {R"({"speed": "fast"})", "speed"},
        {R"({"name": 5})", "name"},
        {R"({"position": [1, 2, 3]})", "position"},
        {R"({"position": {"x": 1, "y": "2"}})", "\"y\""},
        {R"({"rotation": 1})", "rotation"},
        {R"({"plantsID": {}})", "plantsID"},
        {R"({"plantsID": [1, "2"]})", "plantsID"},
        {R"({"plantsPosition": [{"x": false}]})", "plantsPosition"},
        {R"({"items": [{"id": 1, "label": 2}]})", "label"},
        {R"({"best": []})", "best"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Sample s;
        try {
            engine::ReadRecord(c.text, s);
            ADD_FAILURE() << "no JsonError";
        } catch (const engine::JsonError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.member));
        }
    }
}

// Three different refusals: an object cut short, an array at the top level, and a key given twice,
// where neither value is preferred.
TEST(Record, MalformedTextOrANonObjectThrows) {
    Sample s;
    EXPECT_THROW(engine::ReadRecord("{\"Money\": 1", s), engine::JsonError);
    EXPECT_THROW(engine::ReadRecord("[1, 2]", s), engine::JsonError);
    EXPECT_THROW(engine::ReadRecord(R"({"Money": 1, "Money": 2})", s), engine::JsonError);
}

struct Empty {
    template <class Self, class V>
    static void VisitFields(Self&, V&) {}
};

// With nothing inside, the braces close on the same line; an empty list does the same even within
// an indented record.
TEST(Record, EmptyRecordIsAnEmptyObject) {
    EXPECT_EQ(engine::WriteRecord(Empty{}), "{}");
    Floats f;
    EXPECT_EQ(engine::WriteRecord(f), "{\n    \"values\": []\n}");
}

}  // namespace
