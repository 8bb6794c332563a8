/*
 * Turns the enabled root canvases into a flat draw list, then plays that list back through a quad
 * batch. Collect sorts the canvases and walks each tree, noting what to draw together with the
 * clip that holds at that point, and gathers the stages that model views show. IsStage and Draw
 * read what the last Collect left, so Collect has to run first in a frame. The list holds bare
 * pointers to components: the objects must outlive the Draw that follows.
 */
#include "engine/backend/gl/GlCanvasPass.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/backend/gl/GlParticles.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/modelview/UIModelView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::gl {

void GlCanvasPass::Collect(const World& world, int width, int height) {
    entries_.clear();
    stages_.clear();
    canvases_.clear();
    for (const auto& root : world.roots())
        if (const Canvas* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            canvases_.push_back(root.get());
    // Stable, so canvases with equal sortingOrder keep the order of the world's roots: orders 1,
    // 0, 1 come out as second, first, third.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const GameObject* a, const GameObject* b) {
                         return a->GetComponent<Canvas>()->sortingOrder <
                                b->GetComponent<Canvas>()->sortingOrder;
                     });
    const Clip full{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    for (const GameObject* c : canvases_)
        Walk(*c, full);
}

// Notes the object's own components before its children, so children are drawn over their parent
// and later siblings over earlier ones. An inactive object cuts off its whole subtree.
void GlCanvasPass::Walk(const GameObject& object, const Clip& clip) {
    // Walked from active roots, so an active object here is active in the hierarchy.
    if (!object.activeSelf())
        return;
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        if (!c->enabled())
            continue;
        if (const auto* view = dynamic_cast<const UIModelView*>(c)) {
            // The stage is listed even if the view turns out to be transparent or clipped away, so
            // IsStage holds for it whether or not Draw shows the view.
            if (const GameObject* stage = view->stage())
                stages_.push_back(stage);
            entries_.push_back({Kind::ModelView, c, clip});
        } else if (dynamic_cast<const Image*>(c) != nullptr) {
            entries_.push_back({Kind::Image, c, clip});
        } else if (dynamic_cast<const Text*>(c) != nullptr) {
            entries_.push_back({Kind::Text, c, clip});
        } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
            if (ps->particleCount() > 0)
                entries_.push_back({Kind::Particles, c, clip});
        }
    }
    // The mask narrows the clip for the children alone; the object's own entries above keep the
    // clip it was given. A disabled mask, or one without a RectTransform, passes the clip on
    // unchanged.
    Clip inner = clip;
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled())
        if (const auto* rt = object.GetComponent<RectTransform>())
            inner = clip.Intersect(Clip::Of(rt->ScreenRect()));
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i).gameObject(), inner);
}

bool GlCanvasPass::IsStage(const GameObject& root) const {
    return std::find(stages_.begin(), stages_.end(), &root) != stages_.end();
}

int GlCanvasPass::Draw(GlUiBatch& batch, ModelViewPainter& painter) const {
    int particles = 0;
    for (const Entry& e : entries_) {
        if (e.clip.empty())
            continue;
        batch.SetClip(e.clip);
        switch (e.kind) {
            case Kind::Image: {
                const auto& image = static_cast<const Image&>(*e.component);
                const RectTransform* rt = image.rectTransform();
                const glm::vec4 color = image.drawColor();
                if (rt == nullptr || color.a <= 0.0f)
                    break;
                batch.DrawImage(image, rt->ScreenRect(), color,
                                std::abs(image.transform().lossyScale().x));
                break;
            }
            case Kind::Text: {
                const auto& text = static_cast<const Text&>(*e.component);
                const RectTransform* rt = text.rectTransform();
                if (rt == nullptr || text.text.empty())
                    break;
                TextStyle style;
                style.color = text.drawColor();
                if (style.color.a <= 0.0f)
                    break;
                // Texts grow with their object's scale, as its rectangle does.
                const float scale = std::abs(text.transform().lossyScale().y);
                style.bold = text.bold;
                // A font size of 20 under a scale of 1.5 gives 30 pixels, and an outline of 2
                // gives 3; abs above keeps a mirrored object's text from getting a negative size.
                style.pixelSize = static_cast<float>(text.fontSize) * scale;
                style.alignment = text.alignment;
                style.outline = text.outline * scale;
                style.outlineColor = text.outlineColor;
                batch.DrawText(text.text, rt->ScreenRect(), style);
                break;
            }
            case Kind::ModelView: {
                const auto& view = static_cast<const UIModelView&>(*e.component);
                if (view.drawColor().a <= 0.0f || view.stage() == nullptr)
                    break;
                // The painter draws outside the batch, so what the batch holds is flushed first to
                // stay beneath the picture, and the batch resumes before later entries use it.
                batch.Flush();
                painter.Paint(view, e.clip);
                batch.Resume();
                break;
            }
            case Kind::Particles: {
                const auto& ps = static_cast<const ParticleSystem&>(*e.component);
                // Under a canvas the world is screen pixels: the matrix takes the particles'
                // local canvas units there.
                const glm::mat4 m = ps.transform().localToWorldMatrix();
                // Length of the matrix's x axis, taken as the scale for both directions: a size of
                // 10 under a scale of 2 gives half = 10, a dot 20 pixels across.
                const float scale = glm::length(glm::vec3(m[0]));
                const float alpha = CanvasGroup::AlphaAt(ps.gameObject());
                const Sprite& dot = batch.Resolve("Dot");
                for (const Particle& p : ps.particles()) {
                    glm::vec4 c = p.color;
                    c.a *= alpha * ParticleFade(p.age, p.lifetime);
                    const float half = 0.5f * p.size * scale;
                    if (c.a <= 0.0f || half <= 0.0f)
                        continue;
                    const glm::vec3 at(m * glm::vec4(p.position, 1.0f));
                    batch.Stretched({at.x - half, at.y - half, 2.0f * half, 2.0f * half}, dot, c,
                                    ps.additive);
                    // Counts drawn particles; faded or zero-sized ones were skipped above.
                    ++particles;
                }
                break;
            }
        }
    }
    return particles;
}

}  // namespace engine::gl
