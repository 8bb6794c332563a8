// Part tables: rows come out in table order with their names, places and looks, and a table
// that names its rows or parents wrongly is refused before anything is built.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "GameFixture.h"
#include "content/ui/PartTable.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UI.h"

namespace {

using namespace content::layout;

class PartTable : public ::testing::Test {
  protected:
    engine::Runtime rt{game::testing::QuietOptions()};
    engine::RectTransform& root = *engine::ui::MakeCanvas("canvas").rectTransform();
};

enum : int { kBox, kButtonRow, kOnFace, kInsetRow, kSkinRow };
constexpr Part kTable[] = {
    {kBox,
     "box#",
     kElement,
     kRootPart,
     {10, 20},
     {100, 50},
     {.sprite = sprite::kPill, .text = "hi", .fontSize = 30}},
    {kButtonRow, "press", kButton, kBox, {0, 0}, {200, 100}, {.style = &kGreenButton}},
    {kOnFace, "caption", kElement, kButtonRow, {5, 0}, {80, 40}, {.text = "", .fontSize = 20}},
    {kInsetRow, "fill", kInset, kBox, {4, 4}, {-4, -4}, {.paint = Paint::EmptyFill}},
    {kSkinRow, "", kSkin, kBox, {}, {}, {.paint = Paint::Plain}},
};

TEST_F(PartTable, BuildsRowsInOrderWithTheirPlacesAndLooks) {
    Parts parts(kTable, root, "7", {1, 2});
    parts.To(kBox);
    EXPECT_THROW(parts.Rect(kButtonRow), std::logic_error);  // not built yet
    parts.All();

    engine::RectTransform& box = parts.Rect(kBox);
    EXPECT_EQ(box.gameObject().name(), "box7");
    EXPECT_EQ(box.anchoredPosition(), glm::vec2(11, 22));  // top rows are shifted
    EXPECT_EQ(parts.Image(kBox).sprite, sprite::kPill);
    EXPECT_EQ(parts.Text(kBox).text, "hi");
    // A button's children sit on its face, which sinks with the press.
    EXPECT_EQ(&parts.Rect(kOnFace).transform().parent()->gameObject(),
              &ButtonFace(parts.Button(kButtonRow)).gameObject());
    EXPECT_EQ(parts.Image(kInsetRow).fillAmount(), 0.0f);
    EXPECT_EQ(parts.Rect(kInsetRow).offsetMin(), glm::vec2(4, 4));
    // A skin adds its image to its parent, after the parent's children.
    EXPECT_EQ(&parts.Rect(kSkinRow), &box);
    EXPECT_EQ(box.gameObject().GetComponents<engine::Image>().back(), &parts.Image(kSkinRow));
    EXPECT_THROW(parts.Text(kInsetRow), std::logic_error);
    EXPECT_THROW(parts.Button(kBox), std::logic_error);
    EXPECT_THROW(parts.To(5), std::out_of_range);
}

TEST_F(PartTable, RefusesMisnumberedRowsAndParentsBelow) {
    const std::vector<std::vector<Part>> bad = {
        {{1, "a", kElement, kRootPart}},                         // id not its row
        {{0, "a", kElement, kRootPart}, {1, "b", kElement, 1}},  // its own parent
        {{0, "a", kElement, 1}, {1, "b", kElement, kRootPart}},  // parent below
        {{0, "a", kElement, -2}},                                // no such parent
    };
    const std::size_t before = root.transform().childCount();
    for (const auto& table : bad)
        EXPECT_THROW(Parts(table, root), std::logic_error);
    EXPECT_EQ(root.transform().childCount(), before);
}

}  // namespace
