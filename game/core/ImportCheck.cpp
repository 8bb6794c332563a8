/*
 * Decides whether a text is a complete save that the given content can rebuild, and answers with a
 * sentence for the player, or with an empty string when nothing is wrong. CheckImport works
 * through stages and stops at the first problem: size, encoding, parsing, the members and their
 * types, then the values, the list lengths and the plants. The order matters, because later stages
 * rely on what earlier ones proved: PlantsProblem reads several lists with one index.
 * ImportContentOfGame gathers the limits from the running managers beforehand, so the checks
 * themselves touch no game object.
 */
#include "game/core/ImportCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/json/Record.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveRestore.h"
#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"
#include "game/plants/BuildGrid.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"

namespace game {

namespace {

using Tree = engine::JsonNode::Tree;

// Room for an editor that re-indents the file: every value of a plant (and its braces) on a
// line of its own, deeply indented, and as much again for the rest of the record.
constexpr size_t WhitespacePerCell = 16 * 64;
constexpr size_t WhitespaceAllowance = 4096;
// How far a read value may be from a cell or a unit rotation: floats read back exactly, so only
// a value someone typed is ever off.
constexpr float Tolerance = 1e-3f;

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The singular is for exactly one: 1 gives "1 plant", while 0 and 2 give "0 plants" and "2
// plants".
std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Number(float v) {
    return engine::FormatFloat(v);
}

// Where the first byte that is not UTF-8 is; none when all are.
std::optional<size_t> FirstNonUtf8(std::string_view text) {
    // Read as unsigned, because a plain char may be signed and bytes from 0x80 up would then
    // compare as negative numbers.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        // C0 and C1 could only begin overlong forms of ASCII characters, so two-byte sequences
        // start at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;  // no overlong forms
            if (c == 0xED)
                high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;  // nothing past U+10FFFF
        } else {
            // A continuation byte with no lead before it (80 to BF), or a byte that no UTF-8
            // sequence starts with (C0, C1, F5 to FF).
            return i;
        }
        // The length is tested first, so a sequence cut off by the end of the text is reported
        // without reading past it.
        if (i + length > n || s[i + 1] < low || s[i + 1] > high)
            return i;
        // The second byte has already met its narrower range; the remaining ones take the full 80
        // to BF. For E2 82 AC the length is 3, so this loop looks at AC alone and the scan then
        // moves on by three.
        for (size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return i;
        i += length;
    }
    return std::nullopt;
}

// The reader's "line L, column C" of a parse error, or nothing.
std::string WhereInText(const std::string& error) {
    const size_t at = error.find("at line ");
    if (at == std::string::npos)
        return {};
    const size_t end = error.find(':', at);
    return error.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
}

// Unsigned values are tested first, because they also count as integers: 18446744073709551615
// fetched as int64_t would come out as -1 and pass the range test below.
bool IsWholeInt32(const Tree& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
    }
    // A number written with a fraction or an exponent still counts when its value is whole: 1000.0
    // and 1e3 pass, 2.5 and 2147483648.0 do not.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) && std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0;
    }
    return false;
}

// Tested after narrowing to float: 1e39 is finite as a double but infinite as a float, so it is
// refused.
bool IsFiniteFloat(const Tree& v) {
    return v.is_number() && std::isfinite(static_cast<float>(v.get<double>()));
}

// An object with exactly the members named by the characters of `names`, each a finite float.
bool IsFloatObject(const Tree& v, std::string_view names) {
    // Equal counts plus every name found below means there is no extra member: a "w" beside x, y
    // and z makes four and fails for "xyz".
    if (!v.is_object() || v.size() != names.size())
        return false;
    for (char c : names) {
        auto it = v.find(std::string(1, c));
        if (it == v.end() || !IsFiniteFloat(*it))
            return false;
    }
    return true;
}

// Whether each member of the save is there with its type; the first problem found.
class MemberCheck {
  public:
    // Keeps a reference to the tree, so the tree must outlive the check.
    explicit MemberCheck(const Tree& root) : root_(root) {}

    // Called by GameState::VisitFields once per field. The field's value is ignored; its type
    // picks the TypeProblem overload through a null pointer that is never dereferenced.
    template <class T>
    void operator()(const char* name, const T&) {
        ++names_;
        auto it = root_.find(name);
        if (it == root_.end()) {
            // A later missing member does not replace the first, and the visit goes on so that
            // present_ ends up complete.
            if (missing_.empty())
                missing_ = name;
            return;
        }
        ++present_;
        // Once a problem is noted, the types of later members are no longer looked at.
        if (problem_.empty())
            problem_ = TypeProblem(name, *it, static_cast<const T*>(nullptr));
    }

    // Runs the same field list past a probe that compares names, so the known names cannot drift
    // from the ones the save is written with. The GameState here serves only to be visited.
    bool IsKnown(const std::string& name) const {
        bool known = false;
        NameProbe probe{name, known};
        GameState s;
        GameState::VisitFields(s, probe);
        return known;
    }

    // How many of the save's fields the tree holds; 0 means the file is something else altogether.
    size_t present_ = 0;
    size_t names_ = 0;
    // The first field the tree lacks, in the order of VisitFields; empty when all are there.
    std::string missing_;
    std::string problem_;

  private:
    // Holds references, so the answer lands in IsKnown's own variable.
    struct NameProbe {
        const std::string& name;
        bool& known;
        template <class T>
        void operator()(const char* n, const T&) {
            // Stays true once a name has matched, whatever the later fields are called.
            known = known || name == n;
        }
    };

    static std::string TypeProblem(const char* name, const Tree& v, const int32_t*) {
        return IsWholeInt32(v) ? std::string()
                               : "the save's " + Quoted(name) + " is not a whole number";
    }
    static std::string TypeProblem(const char* name, const Tree& v, const bool*) {
        return v.is_boolean() ? std::string()
                              : "the save's " + Quoted(name) + " is not true or false";
    }
    template <class Item>
    static std::string TypeProblem(const char* name, const Tree& v, const std::vector<Item>*) {
        if (!v.is_array())
            return "the save's " + Quoted(name) + " is not a list";
        // Items are counted from 1 for the player: a bad entry at index 0 is reported as "item 1".
        for (size_t i = 0; i < v.size(); ++i)
            if (std::string what = ItemProblem(v[i], static_cast<const Item*>(nullptr));
                !what.empty())
                return "item " + std::to_string(i + 1) + " of " + Quoted(name) + " is not " + what;
        return {};
    }
    // The ItemProblem overloads return the words that complete "is not ...", or an empty string
    // when the item fits.
    static std::string ItemProblem(const Tree& v, const int32_t*) {
        return IsWholeInt32(v) ? std::string() : "a whole number";
    }
    static std::string ItemProblem(const Tree& v, const glm::vec3*) {
        return IsFloatObject(v, "xyz") ? std::string() : "a place (x, y and z)";
    }
    static std::string ItemProblem(const Tree& v, const glm::quat*) {
        return IsFloatObject(v, "xyzw") ? std::string() : "a rotation (x, y, z and w)";
    }

    const Tree& root_;
};

// The save's members with a type they cannot have: a problem is reported before the values
// are read.
std::string StructureProblem(const Tree& root) {
    // One visit collects everything, and the tests below choose what to report: no known member at
    // all, then a missing one, then an unknown one, and a wrong type last.
    MemberCheck check(root);
    GameState s;
    GameState::VisitFields(s, check);
    if (check.present_ == 0)
        return "the file is not a Grove Isles save: it has none of a save's values (such as "
               "\"Money\" or \"plantsID\")";
    if (!check.missing_.empty())
        return "the save lacks " + Quoted(check.missing_);
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!check.IsKnown(it.key()))
            return "the file has " + Quoted(it.key()) + ", which a Grove Isles save does not have";
    // Empty when every type fits, which makes this the result for a sound structure too.
    return check.problem_;
}

// Measures the other six lists against plantsID, whose length is taken as the number of plants.
// Three ids with two levels give "the file lists 3 plants but 2 levels". Once this passes, an
// index valid in plantsID is valid in all seven.
std::string ListsProblem(const GameState& s) {
    struct List {
        const char* name;
        size_t size;
        const char* one;
        const char* many;
    };
    const List lists[] = {
        {"plantsPosition", s.plantsPosition.size(), "place", "places"},
        {"plantsRotation", s.plantsRotation.size(), "rotation", "rotations"},
        {"plantsMap", s.plantsMap.size(), "island", "islands"},
        {"plantsInstanceID", s.plantsInstanceID.size(), "plant number", "plant numbers"},
        {"plantsLevel", s.plantsLevel.size(), "level", "levels"},
        {"plantsLevelRange", s.plantsLevelRange.size(), "level range", "level ranges"},
    };
    const size_t plants = s.plantsID.size();
    for (const List& l : lists)
        if (l.size != plants)
            return "the file lists " + Plural(plants, "plant", "plants") + " but " +
                   Plural(l.size, l.one, l.many) + " (" + Quoted(l.name) + ")";
    return {};
}

// Checks the single numbers of the save against the content. With empty content maxLevel is 0, so
// no player level can pass and every game is refused.
std::string ValuesProblem(const GameState& s, const ImportContent& content) {
    const int32_t islands = static_cast<int32_t>(content.cells.size());
    if (s.Money < 0)
        return "the money is " + std::to_string(s.Money) + ", below 0";
    if (s.Level < 1 || s.Level > content.maxLevel)
        return "the player level is " + std::to_string(s.Level) + ", but levels run from 1 to " +
               std::to_string(content.maxLevel);
    if (s.Exp < 0)
        return "the experience is " + std::to_string(s.Exp) + ", below 0";
    // UnlockMap is the index of the last open island, not a count: with 3 islands it may be 0, 1
    // or 2.
    if (s.UnlockMap < 0 || s.UnlockMap >= islands)
        return "the islands open end at island " + std::to_string(s.UnlockMap) +
               " (\"UnlockMap\"), but the game has islands 0 to " + std::to_string(islands - 1);
    return {};
}

// The pointer leads into content.kinds, so it must not be kept while kinds are being added. Null
// when no kind has the id.
const ImportKind* FindKind(const ImportContent& content, int32_t id) {
    for (const ImportKind& k : content.kinds)
        if (k.id == id)
            return &k;
    return nullptr;
}

// The index of the build cell of `island` at `p`, or -1.
int CellAt(const std::vector<glm::vec2>& cells, glm::vec3 p) {
    // Cells lie at height 0 of their ground, and a cell's y holds the plant's z. With the
    // tolerance of 0.001, x 2.0005 still matches a cell at 2, but 2.002 does not.
    if (std::fabs(p.y) > Tolerance)
        return -1;
    for (size_t c = 0; c < cells.size(); ++c)
        if (std::fabs(cells[c].x - p.x) <= Tolerance && std::fabs(cells[c].y - p.z) <= Tolerance)
            return static_cast<int>(c);
    return -1;
}

// Expects ListsProblem to have passed, since one index reads all the lists. For each plant the
// kind is settled first because the level and range limits come from it, and the island is checked
// before it indexes the cells.
std::string PlantsProblem(const GameState& s, const ImportContent& content) {
    const int32_t islands = static_cast<int32_t>(content.cells.size());
    // Which plant stands on each cell of each island; -1: none yet.
    std::vector<std::vector<int>> standing(content.cells.size());
    // One slot per build cell, shaped like content.cells, so a cell index from CellAt fits both
    // tables.
    for (size_t i = 0; i < content.cells.size(); ++i)
        standing[i].assign(content.cells[i].size(), -1);
    for (size_t i = 0; i < s.plantsID.size(); ++i) {
        const std::string plant = "plant " + std::to_string(i + 1);
        const ImportKind* kind = FindKind(content, s.plantsID[i]);
        if (kind == nullptr)
            return plant + " is of kind " + std::to_string(s.plantsID[i]) +
                   ", which the game does not have";
        const std::string named = plant + " (" + kind->name + ")";
        const int32_t level = s.plantsLevel[i];
        if (level < 0 || level >= kind->levels)
            return named + " is at level " + std::to_string(level) + ", but the levels of " +
                   kind->name + " run from 0 to " + std::to_string(kind->levels - 1);
        const int32_t range = s.plantsLevelRange[i];
        if (range < 0 || range >= kind->ranges)
            return named + " has level range " + std::to_string(range) + ", but the ranges of " +
                   kind->name + " run from 0 to " + std::to_string(kind->ranges - 1);
        // The division drops the remainder: with 10 levels per range, level 25 belongs to range 2.
        // The max keeps a rangeLevel of 0 from dividing by zero.
        if (const int32_t due = level / std::max(kind->rangeLevel, 1); range != due)
            return named + " has level range " + std::to_string(range) + ", but its level " +
                   std::to_string(level) + " is in range " + std::to_string(due);
        const int32_t map = s.plantsMap[i];
        if (map < 0 || map >= islands)
            return named + " is on island " + std::to_string(map) +
                   ", but the game has islands 0 to " + std::to_string(islands - 1);
        if (map > s.UnlockMap)
            return named + " is on island " + std::to_string(map) +
                   ", which is not open yet (\"UnlockMap\" is " + std::to_string(s.UnlockMap) + ")";
        // A rotation is a quaternion of length 1. One with four zeros has length 0 and is refused
        // here, although each of its numbers is finite.
        const glm::quat& q = s.plantsRotation[i];
        if (const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            std::fabs(length - 1.0f) > Tolerance)
            return named + " has a rotation of length " + Number(length) +
                   ", which is no rotation (its length must be 1)";
        const glm::vec3& p = s.plantsPosition[i];
        const auto island = static_cast<size_t>(map);
        const int cell = CellAt(content.cells[island], p);
        if (cell < 0)
            return named + " is not on a build cell of island " + std::to_string(map) +
                   " (it is at x " + Number(p.x) + ", y " + Number(p.y) + ", z " + Number(p.z) +
                   ")";
        // A reference into the table, so the assignment at the end of the loop marks the cell as
        // taken. It holds the index of the earlier plant, which the message needs to name both.
        int& first = standing[island][static_cast<size_t>(cell)];
        if (first >= 0)
            return "plants " + std::to_string(first + 1) + " and " + std::to_string(i + 1) +
                   " are on the same build cell of island " + std::to_string(map);
        first = static_cast<int>(i);
    }
    return {};
}

}  // namespace

// Fills a sample record with the longest values, lets the real writer write it and measures the
// result, so the limit follows the save format by itself.
size_t MaxImportBytes(const ImportContent& content) {
    // Every whole number at its longest, every float as "0"; each float may be written longer.
    GameState s;
    // The minimum, -2147483648, takes eleven characters, one more than the maximum.
    s.Money = s.Level = s.Exp = s.UnlockMap = s.UnlockTheme = std::numeric_limits<int32_t>::min();
    // One plant per cell is the most a valid game can have, because PlantsProblem refuses a second
    // plant on the same cell.
    size_t cells = 0;
    for (const auto& island : content.cells)
        cells += island.size();
    constexpr int32_t Longest = std::numeric_limits<int32_t>::min();
    s.plantsPosition.assign(cells, glm::vec3(0.0f));
    s.plantsRotation.assign(cells, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    s.plantsMap.assign(cells, Longest);
    s.plantsID.assign(cells, Longest);
    s.plantsInstanceID.assign(cells, Longest);
    s.plantsLevel.assign(cells, Longest);
    s.plantsLevelRange.assign(cells, Longest);
    constexpr size_t FloatsPerPlant = 7;  // a place and a rotation
    // Each float is already counted with the one character of its "0", hence the -1. With 10
    // cells, 70 floats get the extra room, and whitespace adds 10 x 1024 + 4096 bytes.
    const size_t largest = engine::WriteRecord(s).size() +
                           cells * FloatsPerPlant * (engine::kFormatFloatMax - 1) +
                           cells * WhitespacePerCell + WhitespaceAllowance;
    // And never more than a start-up reads.
    return std::min(largest, MaxSaveBytes);
}

std::string CheckImport(std::string_view text, const ImportContent& content) {
    // Comes first, so an oversized text is neither scanned nor parsed. The file's size is rounded
    // up and the limit down: with a limit of 10240 bytes, a file of 10241 is shown as 11 KB
    // against at most 10 KB, never as equal.
    if (const size_t limit = MaxImportBytes(content); text.size() > limit)
        return "the file is " + std::to_string((text.size() + 1023) / 1024) +
               " KB, larger than any save of this game (at most " + std::to_string(limit / 1024) +
               " KB)";
    // A blank file gets its own message instead of a parse error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return "the file is empty";
    if (const std::optional<size_t> bad = FirstNonUtf8(text))
        return "the file is not text in UTF-8 (byte " + std::to_string(*bad + 1) + " is not)";
    engine::JsonNode root;
    try {
        root = engine::ParseJson(text);
    } catch (const engine::JsonError& e) {
        const std::string what = e.what();
        // Recognises this error by how the reader's message begins, and takes the name from its
        // first quote on. The reader's wording and the quotes around the name must therefore stay
        // as they are.
        if (what.rfind("duplicate member", 0) == 0)
            return "the file names " + what.substr(what.find('"')) + " twice";
        const std::string where = WhereInText(what);
        return "the file is not a save: its text breaks off or goes wrong" +
               (where.empty() ? std::string() : " at " + where);
    }
    // The text "null" parses without error, so it needs an answer of its own before the test for
    // an object.
    if (root.IsNull())
        return "the file holds no game";
    if (!root.IsObject())
        return "the file is not a save: it holds " + root.Describe() + ", not a game";
    // Must come before the record is read, so that a wrong type is told in the player's words and
    // not the reader's.
    if (std::string problem = StructureProblem(*root.raw()); !problem.empty())
        return problem;
    GameState s;
    // Anything the reader still refuses becomes a message, so a JsonError does not leave this
    // function.
    try {
        engine::RecordReader::Read(root, s);
    } catch (const engine::JsonError& e) {
        return std::string("the save cannot be read (") + e.what() + ")";
    }
    if (std::string problem = ValuesProblem(s, content); !problem.empty())
        return problem;
    // Has to pass before PlantsProblem, which reads the other lists with the index of plantsID.
    if (std::string problem = ListsProblem(s); !problem.empty())
        return problem;
    return PlantsProblem(s, content);
}

ImportContent ImportContentOfGame(const GameManager& hub) {
    ImportContent content;
    const PlantManager* plants = hub.PlantManager();
    const LevelManager* levels = hub.LevelManager();
    // The content stays empty then, and CheckImport refuses every game against it.
    if (plants == nullptr || levels == nullptr)
        return content;
    // Leaves out empty references, ids the plant table lacks, and repeated ids; of two assets with
    // the same id the first one counts.
    for (const PlantSORef& so : plants->PlantSODatabase()) {
        if (!so || !PlantDatabase::Contains(so->id) || FindKind(content, so->id) != nullptr)
            continue;
        const PlantInfo info = PlantDatabase::GetPlantDataset(so->id).GetPlantInfo();
        ImportKind kind;
        kind.id = so->id;
        kind.name = info.Name();
        kind.levels = info.MaxLevel();
        kind.rangeLevel = info.RangeLevel();
        // Counts the models up to the first empty slot: with models in slots 0, 1 and 3 the result
        // is 2, so range 3 is not offered.
        while (static_cast<size_t>(kind.ranges) < so->plantsPrefab.size() &&
               so->plantsPrefab[static_cast<size_t>(kind.ranges)])
            ++kind.ranges;
        content.kinds.push_back(std::move(kind));
    }
    // A tap on a ground chooses the cell its point snaps to (PlantManager::ChooseBuildCell),
    // so the cells are the snapped points of the ground's top rectangle.
    const float tile = plants->realTileSize;
    for (const auto& ground : levels->GetIslandBlocks()) {
        // Added before any test can skip the island, so the position in cells remains the island's
        // number. An island without a usable ground keeps an empty list, and no plant can stand on
        // it.
        std::vector<glm::vec2>& cells = content.cells.emplace_back();
        const engine::GameObject* go = ground.get();
        const auto* box = go ? go->GetComponent<engine::BoxCollider>() : nullptr;
        // Written as a negation so that a NaN tile size is caught as well as zero and negative
        // ones.
        if (box == nullptr || !(tile > 0.0f))
            continue;
        const glm::vec3 half = box->size * 0.5f;
        const glm::vec3 low = BuildGrid::SnapToGrid(box->center - half, tile);
        const glm::vec3 high = BuildGrid::SnapToGrid(box->center + half, tile);
        // Rounded, because a float quotient may come out just under the whole number, and cutting
        // it off would lose the last column.
        const long columns = std::lround((high.x - low.x) / tile);
        const long rows = std::lround((high.z - low.z) / tile);
        // Both ends are included: from 0 to 4 with a tile of 2 there are 2 steps but 3 cells, at
        // 0, 2 and 4. Each place is computed from the corner, so rounding errors do not add up
        // along a row.
        for (long i = 0; i <= columns; ++i)
            for (long j = 0; j <= rows; ++j)
                cells.emplace_back(low.x + static_cast<float>(i) * tile,
                                   low.z + static_cast<float>(j) * tile);
    }
    content.maxLevel = UserLevelDatabase::MaxLevel();
    return content;
}

}  // namespace game
