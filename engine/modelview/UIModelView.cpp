/*
 * Keeps a model on a private stage object, turns it, works out the eye that frames it and decides
 * in which frames a picture is due; the drawing itself is left to a renderer. SetModel clears the
 * previous model through DropModel and hands the new one to Adopt, which puts it on the lazily
 * made stage. OnLateFrame then poses the model, captures what a picture would show and compares
 * that with the last picture's capture. Framing is computed afresh on each call from the current
 * bounds and rectangle.
 */
#include "engine/modelview/UIModelView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace ui {

// For example, 725 gives 5, and -30 stays -30 after fmod and becomes 330. An infinite or NaN input
// makes the remainder NaN, which fails both comparisons and comes out as 0.
float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A remainder just below 0 rounds up to 360 when 360 is added.
    return r < 360.0f ? r : 0.0f;
}

glm::vec3 WrapDegrees(const glm::vec3& degrees) {
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

}  // namespace ui

namespace {

// The framed sphere is never smaller than this, so an empty model still gets an eye in front.
constexpr float kMinRadius = 0.01f;

// One list shared by the views of all worlds, which is why FreeSlot filters by world. Destroyed
// stages stay listed until FreeSlot sweeps them out.
std::vector<Ref<GameObject>>& Stages() {
    static std::vector<Ref<GameObject>> stages;
    return stages;
}

// The lowest stage slot of `world` that no live stage takes.
int FreeSlot(const World& world) {
    auto& stages = Stages();
    std::erase_if(stages, [](const Ref<GameObject>& s) { return !s.alive(); });
    std::set<int> taken;
    // The slot is read back from the stage's x position rather than stored: x = 200 is slot 2.
    // Rounding absorbs float error.
    for (const auto& s : stages)
        if (&s->world() == &world)
            taken.insert(static_cast<int>(
                std::lround((s->transform().localPosition().x - UIModelView::kStageOrigin.x) /
                            UIModelView::kStageSpacing)));
    // With slots 0 and 2 taken this stops at 1, so gaps left by destroyed stages are filled first.
    int slot = 0;
    while (taken.count(slot) != 0)
        ++slot;
    return slot;
}

// Adds the corners of every active mesh below `object` (itself included) to [lo, hi], in the
// space `toSpace` maps world points into.
void Gather(const GameObject& object, const glm::mat4& toSpace, glm::vec3& lo, glm::vec3& hi) {
    // Returning here also leaves out the whole subtree, since children are reached only through
    // this call.
    if (!object.activeSelf())
        return;
    for (const MeshRenderer* r : object.GetComponents<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh || r->mesh->vertices.empty())
            continue;
        const glm::vec3 c = r->mesh->BoundsCenter(), h = r->mesh->BoundsSize() * 0.5f;
        const glm::mat4 m = toSpace * object.transform().localToWorldMatrix();
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the signs: i = 5 (binary 101) gives +x, -y, +z. All eight corners
            // are needed because a rotated child can have its extreme at a different corner on
            // each axis.
            const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            const glm::vec3 p(m * glm::vec4(c + corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Gather(t.GetChild(i).gameObject(), toSpace, lo, hi);
}

}  // namespace

GameObject& UIModelView::Stage() {
    if (GameObject* s = stage_.get())
        return *s;
    World& world = gameObject().world();
    // The slot has to be found before the new stage joins the list, or the stage would count
    // itself.
    const float x = kStageSpacing * static_cast<float>(FreeSlot(world));
    GameObject& s = world.CreateObject(gameObject().name() + " stage");
    s.transform().SetLocalPosition(kStageOrigin + glm::vec3(x, 0.0f, 0.0f));
    // OnEnable and OnDisable switch only a stage that exists, so one made while the view is off
    // must start inactive.
    s.SetActive(isActiveAndEnabled());
    stage_ = &s;
    Stages().emplace_back(&s);
    return s;
}

Transform* UIModelView::model() const {
    GameObject* m = model_.get();
    return m ? &m->transform() : nullptr;
}

void UIModelView::DropModel() {
    if (GameObject* m = model_.get()) {
        m->SetActive(false);  // out of the picture now, gone at the end of the frame
        m->world().Destroy(*m);
    }
    model_.reset();
    dirty_ = true;
}

// Posing here, not just in the late frame step, means framing() already sees the turned model when
// called right after SetModel.
void UIModelView::Adopt(GameObject& model) {
    GameObject& stage = Stage();
    model.transform().SetParent(&stage.transform(), false);
    model.transform().SetLocalPosition(glm::vec3(0.0f));
    model_ = &model;
    Pose();
    dirty_ = true;
}

void UIModelView::SetModel(const TemplateRef& model) {
    DropModel();
    if (model)
        Adopt(model->Instantiate(gameObject().world(), &Stage().transform()));
}

void UIModelView::SetModel(Transform* model) {
    // Setting the current model again must stop here, as DropModel would destroy the very object
    // about to be adopted.
    if (model == this->model())
        return;
    DropModel();
    if (model != nullptr)
        Adopt(model->gameObject());
}

// No dirty flag is needed: the new angle changes the captured Euler angles, and OnLateFrame
// notices the difference.
void UIModelView::SetSpinAngle(float degrees) {
    spinAngle_ = ui::WrapDegrees(degrees);
    Pose();
}

glm::vec3 UIModelView::modelEulerAngles() const {
    return ui::WrapDegrees(modelRotation + glm::vec3(0.0f, spinAngle_, 0.0f));
}

void UIModelView::Pose() {
    if (Transform* m = model())
        m->SetLocalEulerAngles(modelEulerAngles());
}

// Measured in the model's own space, so turning the model leaves the box unchanged and a spin does
// not make the framing distance pulse.
Bounds UIModelView::ModelBounds() const {
    const Transform* m = model();
    if (m == nullptr)
        return {};
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first corner sets both ends. If Gather adds nothing, lo.x
    // stays above hi.x, which is the test for an empty result.
    glm::vec3 lo(inf), hi(-inf);
    Gather(m->gameObject(), m->worldToLocalMatrix(), lo, hi);
    if (lo.x > hi.x)
        return {};
    return {(lo + hi) * 0.5f, hi - lo};
}

UIModelView::Framing UIModelView::framing() const {
    Framing f;
    f.fieldOfView = fieldOfView;
    const ui::Rect r = rectTransform() ? rectTransform()->rect() : ui::Rect{};
    f.aspect = r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;

    const Bounds b = ModelBounds();
    if (const Transform* m = model()) {
        f.target = m->TransformPoint(b.center);
        // The bounds are unscaled, so the world scale is applied here; abs keeps mirrored scales
        // positive. A scaled size of (2, 2, 1) has diagonal 3 and radius 1.5, or 1.65 with padding
        // 1.1.
        f.radius = 0.5f * glm::length(b.size * glm::abs(m->lossyScale()));
    } else {
        const GameObject* s = stage_.get();
        f.target = s ? s->transform().position() : kStageOrigin;
    }
    f.radius = std::max(f.radius * padding, kMinRadius);

    // The sphere fits the narrower of the vertical and the horizontal fields of view.
    const float halfV = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f;
    // At 30 degrees and aspect 0.5, halfV is 15 degrees and halfH about 7.6, so the width decides.
    // The sine, not the tangent, applies because the view's edge touches the sphere tangentially:
    // radius 1.65 needs a distance of about 12.4.
    const float halfH = std::atan(std::tan(halfV) * f.aspect);
    f.distance = f.radius / std::sin(std::min(halfV, halfH));

    const float pitch = glm::radians(elevation);
    f.rotation = glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    // A positive pitch about x tips +z downwards, so stepping back along it lifts the eye above
    // the target. The eye ignores the model's rotation; only the model turns.
    f.eye = f.target - f.rotation * glm::vec3(0.0f, 0.0f, 1.0f) * f.distance;
    // The clip planes touch the sphere's front and back; the floor keeps the near plane above zero
    // when a wide view brings the eye close.
    f.nearClip = std::max(f.distance - f.radius, kMinRadius);
    f.farClip = f.distance + f.radius;
    return f;
}

ui::Rect UIModelView::screenRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->ScreenRect() : ui::Rect{};
}

// Becomes true only once OnLateFrame has run, so a query earlier in the same frame still gets
// false.
bool UIModelView::renderedThisFrame() const {
    return renderCount_ > 0 && renderedFrame_ == Time::frameCount();
}

// Changes inside the model, such as a child moving or a mesh being edited, are not captured; they
// need MarkDirty. Without a model the model fields keep their defaults.
UIModelView::Shot UIModelView::Capture() const {
    Shot s;
    if (const Transform* m = model()) {
        s.model = m->gameObject().GetInstanceID();
        s.euler = modelEulerAngles();
        s.position = m->localPosition();
        s.scale = m->localScale();
    }
    if (const RectTransform* rt = rectTransform())
        s.size = rt->rect().size();
    s.fieldOfView = fieldOfView;
    s.padding = padding;
    s.elevation = elevation;
    return s;
}

void UIModelView::OnEnable() {
    if (GameObject* s = stage_.get())
        s->SetActive(true);
    dirty_ = true;
}

void UIModelView::OnDisable() {
    if (GameObject* s = stage_.get())
        s->SetActive(false);
}

void UIModelView::OnLateFrame() {
    if (spinSpeed != 0.0f)
        spinAngle_ = ui::WrapDegrees(spinAngle_ + spinSpeed * Time::deltaTime());
    // Posing every frame picks up direct writes to modelRotation, and overrides any rotation other
    // code gave the model's root.
    Pose();
    const Shot now = Capture();
    if (!(now == shown_))
        dirty_ = true;
    if (renderEveryFrame || dirty_) {
        ++renderCount_;
        renderedFrame_ = Time::frameCount();
        dirty_ = false;
        shown_ = now;
    }
}

// The stage is a separate root object, not a child of the view's element, so it has to be
// destroyed explicitly.
void UIModelView::OnDestroy() {
    if (GameObject* s = stage_.get())
        s->world().Destroy(*s);
}

}  // namespace engine
