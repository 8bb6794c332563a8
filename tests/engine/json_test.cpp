// The JSON document tree used by the content tables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

using engine::JsonError;
using engine::JsonNode;
using engine::ParseJson;

// Joining name and value into one string lets a single ordered match check names, values and
// order. The order is that of the text, so "b" stays ahead of "a". Lookup compares names exactly:
// "money" finds neither "Money", which differs in case, nor "money ", which ends in a space.
TEST(Json, MembersKeepTextOrderAndExactNames) {
    JsonNode root = ParseJson(R"({"b": 1, "a": 2, "Money": 3, "money ": 4, "é": 5})");
    std::vector<std::string> names;
    root.ForEachMember([&](const std::string& name, const JsonNode& value) {
        names.push_back(name + "=" + std::to_string(value.AsInt()));
    });
    EXPECT_THAT(names, ::testing::ElementsAre("b=1", "a=2", "Money=3", "money =4", "é=5"));
    EXPECT_EQ(root.size(), 5u);
    EXPECT_EQ(root["Money"].AsInt(), 3);
    EXPECT_FALSE(root["money"].exists());
    EXPECT_FALSE(root["MONEY"].exists());
    EXPECT_EQ(ParseJson(R"({"\u00e9": "caf\u00e9"})")["é"].AsString(), "café");
}

struct IntCase {
    const char* text;
    int32_t expected;
};

class JsonAsInt : public ::testing::TestWithParam<IntCase> {};

// The number goes into the document unquoted, as in {"v": 12.9}, so the parser meets the spelling
// itself, sign and exponent included.
TEST_P(JsonAsInt, TruncatesTowardZeroAndSaturates) {
    JsonNode root = ParseJson(std::string("{\"v\": ") + GetParam().text + "}");
    EXPECT_EQ(root["v"].AsInt(), GetParam().expected);
}

// Fractions are dropped toward zero: -12.9 gives -12, where rounding down would give -13. Past
// either end of int32 the nearer limit comes back, not a wrapped value: 2147483648 is one too many
// and stays at INT32_MAX, and so does 18446744073709551615, whose low 32 bits alone would read as
// -1. The last row is too large for a 64-bit integer and must still saturate.
INSTANTIATE_TEST_SUITE_P(
    Numbers, JsonAsInt,
    ::testing::Values(IntCase{"7", 7}, IntCase{"-7", -7}, IntCase{"12.9", 12},
                      IntCase{"-12.9", -12}, IntCase{"0.99", 0}, IntCase{"-0.99", 0},
                      IntCase{"-0", 0}, IntCase{"1e3", 1000}, IntCase{"2147483647", INT32_MAX},
                      IntCase{"2147483648", INT32_MAX}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"-2147483649", INT32_MIN}, IntCase{"2147483647.9", INT32_MAX},
                      IntCase{"-2147483648.9", INT32_MIN}, IntCase{"1e10", INT32_MAX},
                      IntCase{"-1e300", INT32_MIN}, IntCase{"18446744073709551615", INT32_MAX},
                      IntCase{"-9223372036854775808", INT32_MIN},
                      IntCase{"123456789012345678901234567890", INT32_MAX}));

// Lookups chain without checks: a missing member, an index out of range on either side, a name
// asked of an array and a step below null each give a node that reads as zero, false or empty,
// just as a default-built node does.
TEST(Json, AbsentAndNullReadAsEmptyValues) {
    JsonNode root = ParseJson(R"({"n": null, "list": [1]})");
    for (const JsonNode& n : {root["missing"], root["n"], root["list"][5], root["list"][-1],
                              root["list"]["key"], root["n"]["deeper"], JsonNode()}) {
        EXPECT_EQ(n.AsInt(), 0);
        EXPECT_EQ(n.AsDouble(), 0.0);
        EXPECT_EQ(n.AsString(), "");
        EXPECT_FALSE(n.AsBool());
        EXPECT_EQ(n.size(), 0u);
    }
    // exists() separates a member that is not there from one written as null; the readings above
    // are the same for both.
    EXPECT_FALSE(root["missing"].exists());
    EXPECT_TRUE(root["n"].exists());
    EXPECT_TRUE(root["n"].IsNull());
}

// Unlike null or absent nodes, a value of another type throws, and nothing is converted: the
// string "5" is not read as an int, nor the number 5 as a string or a bool.
TEST(Json, WrongTypesThrowNamingWhatWasFound) {
    JsonNode root = ParseJson(R"({"s": "5", "i": 5, "b": true, "o": {}, "a": []})");
    struct Read {
        const char* member;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*read)(const JsonNode&);
        const char* found;
    };
    const Read reads[] = {
        {"s", [](const JsonNode& n) { n.AsInt(); }, "string"},
        {"b", [](const JsonNode& n) { n.AsInt(); }, "boolean"},
        {"o", [](const JsonNode& n) { n.AsDouble(); }, "object"},
        {"a", [](const JsonNode& n) { n.AsFloat(); }, "array"},
        {"i", [](const JsonNode& n) { n.AsString(); }, "number"},
        {"i", [](const JsonNode& n) { n.AsBool(); }, "number"},
        {"s", [](const JsonNode& n) { n.AsBool(); }, "string"},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.member);
        try {
            r.read(root[r.member]);
            ADD_FAILURE() << "no JsonError";
        } catch (const JsonError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(r.found));
        }
    }
}

// A repeat counts wherever it sits: at the top, in a nested object with another member in between,
// and deep inside arrays even when both values are equal.
TEST(Json, RepeatedMemberNamesAreRejected) {
    for (const char* text : {R"({"a": 1, "a": 2})", R"({"x": {"k": 1, "y": 0, "k": 2}})",
                             R"([{"k": [{"z": 1, "z": 1}]}])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseJson(text), JsonError);
    }
    try {
        ParseJson(R"({"first": 1, "Plants": 2, "Plants": 3})");
        ADD_FAILURE() << "no JsonError";
    } catch (const JsonError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Plants"));
    }
    // The same name in different objects is fine.
    JsonNode ok = ParseJson(R"({"k": {"k": 1}, "m": [{"k": 2}, {"k": 3}]})");
    EXPECT_EQ(ok["k"]["k"].AsInt(), 1);
    EXPECT_EQ(ok["m"][1]["k"].AsInt(), 3);
}

TEST(Json, MalformedTextThrowsWithAPlace) {
    // Running out of input counts as a place too, so even the empty text must report a column.
    for (const char* text : {"", "   ", "{", R"({"a":})", "[1,]", R"({"a" 1})", "tru", "{} x",
                             "{'a': 1}", R"("open)", "01", R"({"a": 1} // note)"}) {
        SCOPED_TRACE(text);
        try {
            ParseJson(text);
            ADD_FAILURE() << "no JsonError";
        } catch (const JsonError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("column"));
        }
    }
}

// Only whitespace may follow the value. A NUL byte ends a C string but not this text: what
// comes after it is no more JSON than any other byte.
TEST(Json, OnlyWhitespaceFollowsTheValue) {
    using namespace std::string_literals;
    // A std::string carries its length, so a NUL inside it reaches the parser, and the s suffix on
    // the rows below keeps the bytes after it.
    struct Case {
        std::string text;
        const char* place;  // empty: the text parses
    };
    const Case cases[] = {
        {"{} \n\t\r\n"s, ""},
        {"{} x"s, "column 4"},
        {"{}{}"s, "column 3"},
        {"{}\0"s, "line 1, column 3"},
        {"[1,\n 2]\0garbage"s, "line 2, column 4"},
        {"{\"a\": \"\\u0000\"}"s, ""},  // an escaped NUL is a character of the string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (*c.place == '\0') {
            EXPECT_NO_THROW(ParseJson(c.text));
            continue;
        }
        try {
            ParseJson(c.text);
            ADD_FAILURE() << "no JsonError";
        } catch (const JsonError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.place));
        }
    }
}

TEST(Json, NodesKeepTheirDocumentAlive) {
    // The root node is a temporary, gone after this statement, so the node kept here must hold the
    // document by itself for the reads below to work.
    JsonNode rows = ParseJson(R"({"rows": [{"Level": 1}, {"Level": 2.5}]})")["rows"];
    ASSERT_TRUE(rows.IsArray());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["Level"].AsInt(), 2);
    EXPECT_DOUBLE_EQ(rows[1]["Level"].AsDouble(), 2.5);
    EXPECT_FLOAT_EQ(rows[1]["Level"].AsFloat(), 2.5f);
    EXPECT_TRUE(rows[0].IsObject());
    EXPECT_TRUE(ParseJson("true").AsBool());
}

}  // namespace
