#include "content/ui/CameraDebugLayout.h"

#include <string>

#include "content/ui/LayoutKit.h"
#include "game/world/CameraDebugging.h"

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using namespace layout;

constexpr float kRowHeight = 74.0f;

// One row: its name on the left, and a slider with a track, a fill and a round handle that
// follows the value.
engine::Slider& SliderRow(RectTransform& panel, const std::string& name, const std::string& title,
                          float y, float min, float max) {
    engine::Text& label =
        Label(name + "Label", panel, {-205.0f, y}, {150.0f, 60.0f}, title, 34, palette::kWhite);
    label.alignment = engine::Text::Alignment::MiddleLeft;
    RectTransform& track = Element(name, panel, {70.0f, y}, {380.0f, 44.0f});
    AddImage(track, palette::kClear, true);  // the whole row height takes the pointer
    RectTransform& groove = Stretch("Groove", track);
    groove.SetOffsetMin({0.0f, 12.0f});
    groove.SetOffsetMax({0.0f, -12.0f});
    AddSprite(groove, sprite::kPill, {0.0f, 0.0f, 0.0f, 0.45f});
    RectTransform& fill = Stretch("Fill", groove);
    AddSprite(fill, sprite::kPill, palette::kBlue);
    RectTransform& handle = Element("Handle", fill, {0.0f, 0.0f}, {40.0f, 40.0f});
    handle.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    AddSprite(handle, sprite::kCircle, palette::kWhite);
    auto& slider = track.gameObject().AddComponent<engine::Slider>();
    slider.fillRect = &fill;
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    track.gameObject().AddComponent<engine::SliderDrag>();
    return slider;
}

}  // namespace

void BuildCameraDebugging(GameLevelContext& ctx) {
    RectTransform& canvas = *ctx.canvas.rectTransform();
    const vec2 size{600.0f, 730.0f};
    RectTransform& panel = Element("CameraDebugging", canvas, {210.0f, 260.0f}, size);
    AddSprite(panel, sprite::kRounded, {0.04f, 0.08f, 0.16f, 0.82f}, true);
    Label("Title", panel, {0.0f, size.y * 0.5f - 44.0f}, {500.0f, 60.0f}, "Camera", 40,
          palette::kGold);
    auto& debugging = panel.gameObject().AddComponent<game::CameraDebugging>();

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
    float y = size.y * 0.5f - 110.0f;
    for (const Row& r : kPosition) {
        debugging.camera_position.emplace_back(&SliderRow(panel, r.name, r.title, y, r.min, r.max));
        y -= kRowHeight;
    }
    for (const Row& r : kRotation) {
        debugging.camera_rotation.emplace_back(&SliderRow(panel, r.name, r.title, y, r.min, r.max));
        y -= kRowHeight;
    }
    debugging.camera_fov = &SliderRow(panel, "FieldOfView", "FOV", y, 10.0f, 100.0f);
    y -= kRowHeight;

    engine::Text& info = Label("debug_info", panel, {0.0f, y - 30.0f}, {560.0f, 110.0f}, "", 26,
                               {0.80f, 0.90f, 1.0f, 1.0f}, false);
    debugging.debug_info = &info;
    // Shown only on demand (F2 in the window app).
    panel.gameObject().SetActive(false);
}

}  // namespace content
