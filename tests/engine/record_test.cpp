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

struct Sample {
    int32_t Money = 1000;
    bool _musicSetting = true;
    float speed = 0.0f;
    std::string name;
    glm::vec3 position{0.0f};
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
    for (size_t i = 0; i < f.values.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(back.values[i]), std::bit_cast<uint32_t>(f.values[i]))
            << engine::FormatFloat(f.values[i]);
}

TEST(Record, FloatTextIsShortestAndAlwaysJson) {
    EXPECT_EQ(engine::FormatFloat(0.1f), "0.1");
    EXPECT_EQ(engine::FormatFloat(2.0f), "2");
    EXPECT_EQ(engine::FormatFloat(1e-7f), "1e-07");
    // JSON has no spelling for these.
    EXPECT_EQ(engine::FormatFloat(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(engine::FormatFloat(std::nanf("")), "0");
}

// Across the whole range of bit patterns (a fixed sample): the text fits the buffer and a
// reader that parses to a double first gets the same float back.
TEST(Record, FloatTextFitsItsBufferAndReadsBackThroughADouble) {
    uint32_t bits = 1;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(bits);
        char buf[engine::kFormatFloatMax + 8];
        std::fill(std::begin(buf), std::end(buf), 'x');
        char* end = engine::FormatFloatTo(v, buf);
        ASSERT_LT(end - buf, static_cast<std::ptrdiff_t>(engine::kFormatFloatMax));
        ASSERT_EQ(buf[engine::kFormatFloatMax], 'x') << "wrote past the buffer";
        const std::string text(buf, end);
        if (!std::isfinite(v))
            continue;
        ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(std::strtod(text.c_str(), nullptr))),
                  std::bit_cast<uint32_t>(v))
            << text;
    }
}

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
        Item item{INT32_MIN, c.label};
        EXPECT_EQ(engine::WriteRecord(item), std::string("{\n    \"id\": -2147483648,\n    "
                                                         "\"label\": ") +
                                                 c.json + "\n}")
            << c.label;
    }
}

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

TEST(Record, NoObjectReadsAsFalseAndLeavesTheRecord) {
    for (const char* text : {"", "   \n\t", "null", " null "}) {
        Sample s;
        s.Money = 77;
        EXPECT_FALSE(engine::ReadRecord(text, s)) << text;
        EXPECT_EQ(s.Money, 77);
    }
}

TEST(Record, WrongTypesThrowNamingTheMember) {
    struct Case {
        const char* text;
        const char* member;
    };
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

TEST(Record, EmptyRecordIsAnEmptyObject) {
    EXPECT_EQ(engine::WriteRecord(Empty{}), "{}");
    Floats f;
    EXPECT_EQ(engine::WriteRecord(f), "{\n    \"values\": []\n}");
}

}  // namespace
