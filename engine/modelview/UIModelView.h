#pragma once
// A 3D model shown inside an interface rectangle.
//
// The view is a graphic on an interface element: a renderer draws the model's picture where the
// element's rectangle is. The model lives under the view's own stage, a root object of the world
// far below everything else (at y = -1000, each view's stage 100 units beside the others), so
// that nothing else stands in its picture; the stage is active while the view is, and goes when
// the view goes.
//
// The view turns the model (its base Euler angles plus an optional spin about y) and frames it:
// an eye at the model's bounds, far enough away along the view direction that the sphere around
// the bounds fits the rectangle's narrower field of view.
//
// Pictures: with renderEveryFrame, a picture is due every frame; otherwise only when the content
// changes (a new model, a turn, a new rectangle size or framing setting, or MarkDirty), and once
// at the start. Each late frame step decides; renderCount() counts the pictures due so far and
// renderedThisFrame() tells the renderer to draw one this frame.

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace ui {

// Degrees brought into [0, 360): the remainder of the division by 360 (with the sign of
// `degrees`), plus 360 when below 0.
float WrapDegrees(float degrees);
glm::vec3 WrapDegrees(const glm::vec3& degrees);

}  // namespace ui

class UIModelView : public Graphic {
  public:
    // Where the picture is taken from; world space.
    struct Framing {
        glm::vec3 target{0.0f};    // the centre of the model's bounds
        float radius = 0.0f;       // of the sphere framed (padding included)
        float distance = 0.0f;     // from the eye to the target
        float fieldOfView = 0.0f;  // vertical, degrees
        float aspect = 1.0f;       // the rectangle's width / height
        glm::vec3 eye{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the eye looks along its +z
        float nearClip = 0.0f;
        float farClip = 0.0f;
    };

    static constexpr glm::vec3 kStageOrigin{0.0f, -1000.0f, 0.0f};
    static constexpr float kStageSpacing = 100.0f;

    bool renderEveryFrame = false;
    // Degrees per second of game time about the model's y axis.
    float spinSpeed = 0.0f;
    // The model's base orientation on the stage, Euler degrees; the spin adds to y.
    glm::vec3 modelRotation{0.0f};
    float fieldOfView = 30.0f;  // vertical, degrees
    // The framed sphere's radius as a multiple of the one around the bounds.
    float padding = 1.1f;
    // Degrees above the model's horizon from which the eye looks at it.
    float elevation = 10.0f;

    // A fresh copy of `model` on the stage, in place of the previous model (destroyed);
    // nullptr clears.
    void SetModel(const TemplateRef& model);
    // Moves the object into the view: it goes onto the stage at its origin (keeping its scale)
    // in place of the previous model (destroyed) and belongs to the view from then on;
    // nullptr clears.
    void SetModel(Transform* model);
    void SetModel(std::nullptr_t) { SetModel(static_cast<Transform*>(nullptr)); }
    Transform* model() const;
    // The stage root (made with the first model), or nullptr.
    GameObject* stage() const { return stage_.get(); }

    // The spin so far, in [0, 360).
    float spinAngle() const { return spinAngle_; }
    void SetSpinAngle(float degrees);
    // The model's orientation on the stage: the base angles with the spin, each in [0, 360).
    glm::vec3 modelEulerAngles() const;

    // The box around the model's mesh renderers (active ones) in the model's own space; an empty
    // box at its origin without meshes or model.
    Bounds ModelBounds() const;
    Framing framing() const;
    // The element's rectangle in screen pixels.
    ui::Rect screenRect() const;

    // A picture is due at the next late frame step.
    void MarkDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    long long renderCount() const { return renderCount_; }
    bool renderedThisFrame() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
    void OnDestroy() override;

  private:
    // What a picture shows; a picture is due when it changes.
    struct Shot {
        int model = 0;
        glm::vec3 euler{0.0f};
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        glm::vec2 size{0.0f};
        float fieldOfView = 0.0f, padding = 0.0f, elevation = 0.0f;
        bool operator==(const Shot&) const = default;
    };

    GameObject& Stage();
    void Adopt(GameObject& model);
    void DropModel();
    void Pose();
    Shot Capture() const;

    Ref<GameObject> stage_;
    Ref<GameObject> model_;
    float spinAngle_ = 0.0f;
    bool dirty_ = true;
    long long renderCount_ = 0;
    long long renderedFrame_ = -1;
    Shot shown_;
};

}  // namespace engine
