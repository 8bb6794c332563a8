/*
 * Lays out the camera panel from two part tables: one for the panel itself and one that is
 * instantiated again for every slider. BuildCameraDebugging stacks the rows downward and hands
 * each slider, and the info text, to the CameraDebugging component on the panel. That component
 * does the work with the camera; here only ranges, positions and links are set.
 */
#include "content/ui/CameraDebugLayout.h"

#include <string>

#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "game/world/CameraDebugging.h"

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using namespace layout;

constexpr float kRowHeight = 74.0f;
constexpr vec2 kPanelSize{600.0f, 730.0f};
// 730 / 2 - 110 = 255, measured from the panel's centre.
constexpr float kFirstRowY = kPanelSize.y * 0.5f - 110.0f;
// Must match the rows really built (three positions, three rotations, one field of view), since it
// only places the info line: 255 - 7 * 74 - 30 = -293. Too small a count would put that text over
// the last slider.
constexpr int kRows = 7;

// The panel: its title, the slider rows below it (kSliderRow) and the camera's figures at the
// foot.
// clang-format off
enum PanelPart : int { kPanel, kTitle, kInfo };
constexpr Part kPanelParts[] = {
    {kPanel, "CameraDebugging", kElement, kRootPart, {210, 260}, kPanelSize,
     {.sprite = sprite::kRounded, .color = {0.04f, 0.08f, 0.16f, 0.82f}, .takesPointer = true}},
    {kTitle, "Title", kElement, kPanel, {0, kPanelSize.y * 0.5f - 44}, {500, 60},
     {.text = "Camera", .fontSize = 40, .ink = palette::kGold}},
    {kInfo, "debug_info", kElement, kPanel, {0, kFirstRowY - kRows * kRowHeight - 30}, {560, 110},
     {.text = "", .fontSize = 26, .ink = {0.80f, 0.90f, 1.0f, 1.0f}, .bold = false}},
};

// One row, tagged by its slider's name: the name on the left, and a slider with a track, a
// fill and a round handle that follows the value. The whole row height takes the pointer.
enum RowPart : int { kLabel, kTrack, kGroove, kFill, kHandle };
// The handle is a child of the fill and anchored to its right edge, so it follows the value as the
// fill changes width, with no code of its own. The track is transparent and there to catch the
// pointer; the visible groove inside it is only 20 units high.
constexpr Part kSliderRow[] = {
    {kLabel, "#Label", kElement, kRootPart, {-205, 0}, {150, 60},
     {.text = "", .fontSize = 34, .ink = palette::kWhite,
      .align = engine::Text::Alignment::MiddleLeft}},
    {kTrack, "#", kElement, kRootPart, {70, 0}, {380, 44},
     {.color = palette::kClear, .takesPointer = true, .paint = Paint::Plain}},
    {kGroove, "Groove", kInset, kTrack, {0, 12}, {0, -12},
     {.sprite = sprite::kPill, .color = {0.0f, 0.0f, 0.0f, 0.45f}}},
    {kFill, "Fill", kStretch, kGroove, {}, {}, {.sprite = sprite::kPill, .color = palette::kBlue}},
    {kHandle, "Handle", kElement, kFill, {0, 0}, {40, 40},
     {.sprite = sprite::kCircle, .color = palette::kWhite, .anchors = {1, 0.5f, 1, 0.5f}}},
};
// clang-format on

struct Row {
    const char* name;
    const char* title;
    float min, max;
};
constexpr Row kPosition[] = {{"PositionX", "Pos X", -40.0f, 40.0f},
                             {"PositionY", "Pos Y", 0.0f, 80.0f},
                             {"PositionZ", "Pos Z", -80.0f, 140.0f}};
constexpr Row kRotation[] = {{"RotationX", "Rot X", 0.0f, 360.0f},
                             {"RotationY", "Rot Y", 0.0f, 360.0f},
                             {"RotationZ", "Rot Z", 0.0f, 360.0f}};
constexpr Row kFieldOfView{"FieldOfView", "FOV", 10.0f, 100.0f};

engine::Slider& SliderRow(RectTransform& panel, const Row& row, float y) {
    Parts parts(kSliderRow, panel, row.name, {0.0f, y});
    // The table is shared by all rows and leaves the label empty, so the title is filled in here.
    parts.All().Text(kLabel).text = row.title;
    engine::GameObject& track = parts.Object(kTrack);
    auto& slider = track.AddComponent<engine::Slider>();
    slider.fillRect = &parts.Rect(kFill);
    slider.SetMinValue(row.min);
    slider.SetMaxValue(row.max);
    track.AddComponent<engine::SliderDrag>();
    return slider;
}

}  // namespace

void BuildCameraDebugging(GameLevelContext& ctx) {
    Parts parts(kPanelParts, *ctx.canvas.rectTransform());
    // The table is taken only up to the title here and completed by All() after the sliders, which
    // keeps the info line behind them in build order.
    RectTransform& panel = parts.To(kTitle).Rect(kPanel);
    auto& debugging = panel.gameObject().AddComponent<game::CameraDebugging>();
    float y = kFirstRowY;
    // The order of the rows is the order in the component's list: X, Y and Z at 0, 1 and 2.
    // Rotation below follows the same rule.
    for (const Row& r : kPosition) {
        debugging.camera_position.emplace_back(&SliderRow(panel, r, y));
        y -= kRowHeight;
    }
    for (const Row& r : kRotation) {
        debugging.camera_rotation.emplace_back(&SliderRow(panel, r, y));
        y -= kRowHeight;
    }
    // Six steps down by now: 255 - 6 * 74 = -189.
    debugging.camera_fov = &SliderRow(panel, kFieldOfView, y);
    debugging.debug_info = &parts.All().Text(kInfo);
    // Shown only on demand (F2 in the window app).
    panel.gameObject().SetActive(false);
}

}  // namespace content
