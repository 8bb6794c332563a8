/*
 * Ties a set of sliders to a camera in both directions. On first enable the camera's position,
 * rotation and field of view are read and put into the sliders, whose listeners are already
 * attached. From then on a slider change goes to its handler, which writes one value to the camera
 * and rebuilds the text line. The camera holds the state: handlers read it afresh instead of
 * keeping a copy.
 */
#include "game/world/CameraDebugging.h"

#include <iomanip>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/util/TransformUtils.h"

namespace game {

namespace {
// The camera's world rotation as Euler degrees in [0, 360).
glm::vec3 EulerAngles(const engine::Camera& c) {
    // + 0 turns a negative zero into zero, which the value line would show as "-0".
    return TransformUtils::NormalizeRotation(
               glm::degrees(glm::eulerAngles(c.transform().rotation()))) +
           glm::vec3(0.0f);
}

// Wires each slider to `changed` with its index, then sets it from the camera's values.
template <class OnChange>
void Wire(const std::vector<engine::Ref<engine::Slider>>& sliders, const glm::vec3& values,
          OnChange changed) {
    // The index doubles as the axis, so a list of another length is left unwired rather than
    // matched to the wrong axes.
    if (sliders.size() != 3)
        return;
    for (int i = 0; i < 3; ++i)
        if (engine::Slider* s = sliders[static_cast<size_t>(i)].get())
            s->onValueChanged.AddListener([s, i, changed](float) { changed(*s, i); });
    // A second pass, so the listeners of the whole group are in place before the first value is
    // set.
    for (int i = 0; i < 3; ++i)
        if (engine::Slider* s = sliders[static_cast<size_t>(i)].get())
            s->SetValue(values[i]);
}
}  // namespace

void CameraDebugging::OnFirstEnable() {
    // An authored camera wins; the main camera is looked up only when none was assigned.
    if (!cam)
        cam = engine::Camera::main();
    engine::Camera* c = cam.get();
    if (c == nullptr)
        return;
    // Both read before any slider writes back, so the rotation is the camera's own.
    const glm::vec3 position = c->transform().position();
    const glm::vec3 euler = EulerAngles(*c);
    Wire(camera_position, position, [this](engine::Slider& s, int i) { PositionChanged(s, i); });
    Wire(camera_rotation, euler, [this](engine::Slider& s, int i) { RotationChanged(s, i); });
    if (engine::Slider* fov = camera_fov.get()) {
        fov->onValueChanged.AddListener([this, fov](float) { FOVChanged(*fov); });
        fov->SetValue(c->fieldOfView);
    }
}

void CameraDebugging::PositionChanged(engine::Slider& slider, int index) {
    engine::Camera* c = cam.get();
    if (c == nullptr)
        return;
    if (index >= 0 && index < 3) {
        // Only the slider's own axis is replaced. The other two come from the camera, so a move
        // made by something else is kept.
        glm::vec3 p = c->transform().position();
        p[index] = slider.value();
        c->transform().SetPosition(p);
    }
    InfoUpdate();
}

void CameraDebugging::RotationChanged(engine::Slider& slider, int index) {
    engine::Camera* c = cam.get();
    if (c == nullptr)
        return;
    if (index >= 0 && index < 3) {
        // The other two angles are worked back from the camera's quaternion, not taken from their
        // sliders.
        glm::vec3 e = EulerAngles(*c);
        e[index] = slider.value();
        // Sliders and text use degrees, but glm builds a quaternion from Euler angles in radians.
        c->transform().SetRotation(glm::quat(glm::radians(e)));
    }
    InfoUpdate();
}

void CameraDebugging::FOVChanged(engine::Slider& slider) {
    engine::Camera* c = cam.get();
    if (c == nullptr)
        return;
    c->fieldOfView = slider.value();
    InfoUpdate();
}

void CameraDebugging::InfoUpdate() {
    engine::Camera* c = cam.get();
    engine::Text* text = debug_info.get();
    if (c == nullptr || text == nullptr)
        return;
    const glm::vec3 p = c->transform().position();
    const glm::vec3 e = EulerAngles(*c);
    std::ostringstream out;
    // Seven significant digits, not seven decimals: 12.345678 is shown as 12.34568.
    out << std::setprecision(7);
    out << "Postion:(" << p.x << "," << p.y << "," << p.z << ") Rotation:(" << e.x << "," << e.y
        << "," << e.z << ") FOV:" << c->fieldOfView;
    text->text = out.str();
}

}  // namespace game
