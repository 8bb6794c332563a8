/*
 * Builds short particle effects out of rows of Burst values, each of which becomes one child
 * emitter through AddBurst. The two templates let their emitters start by themselves when an
 * instance comes alive, while the puff keeps its emitters silent and has an animation clip fire
 * them, so one object can be replayed. Timing within an effect comes from each burst's own start
 * time.
 */
#include "content/plants/PlantEffects.h"

#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "content/plants/PlantMotion.h"
#include "engine/anim/ParticleSystem.h"

namespace content {

namespace {

using glm::vec3;
using glm::vec4;

// One burst of plain particles from a sphere around `offset` (above the plant's foot).
struct Burst {
    const char* name;
    vec3 offset;
    float at;  // seconds after the effect starts
    int count;
    float speed;
    float lifetime;
    float size;
    vec4 color;
    float gravity;
    float radius;
    bool additive;  // glows (sparkles) rather than covering (dust, leaves)
};

// The duration ends 0.1 s after the burst: a burst at 0.35 s gets a duration of 0.45 s, so its
// start always falls inside the run.
engine::ParticleSystem& AddBurst(engine::GameObject& parent, const Burst& b, bool playOnAwake) {
    engine::GameObject& go = parent.world().CreateObject(b.name, &parent.transform());
    go.transform().SetLocalPosition(b.offset);
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = playOnAwake;
    ps.duration = b.at + 0.1f;
    ps.bursts = {{b.at, b.count}};
    ps.startSpeed = b.speed;
    ps.startLifetime = b.lifetime;
    ps.startSize = b.size;
    ps.startColor = b.color;
    ps.gravity = {0.0f, b.gravity, 0.0f};
    ps.shapeRadius = b.radius;
    ps.additive = b.additive;
    return ps;
}

engine::TemplateRef Effect(const char* name, std::vector<Burst> bursts) {
    // The rows are captured by copy, so the builder does not depend on Effect's argument, which is
    // gone once Effect returns.
    return engine::MakeTemplate(name, [bursts](engine::GameObject& root) {
        for (const Burst& b : bursts)
            AddBurst(root, b, true);
    });
}

constexpr vec4 kLeaf{0.30f, 0.70f, 0.22f, 1.0f};
constexpr vec4 kLightLeaf{0.62f, 0.88f, 0.30f, 1.0f};
constexpr vec4 kSparkle{0.60f, 1.0f, 0.45f, 1.0f};
constexpr vec4 kGold{1.0f, 0.82f, 0.22f, 1.0f};
constexpr vec4 kFlash{1.0f, 0.95f, 0.70f, 0.85f};
constexpr vec4 kDust{0.96f, 0.91f, 0.78f, 0.9f};

}  // namespace

engine::TemplateRef UpgradeParticleTemplate() {
    return Effect(
        "upgradeParticle",
        {{"Sparkles", {0, 1.2f, 0}, 0.0f, 24, 3.0f, 1.0f, 0.28f, kSparkle, -2.0f, 0.7f, true},
         {"Leaves", {0, 1.4f, 0}, 0.0f, 12, 2.2f, 1.3f, 0.22f, kLeaf, -3.5f, 0.5f, false}});
}

engine::TemplateRef LevelUpParticleTemplate() {
    // The second wave meets the new model as it lands from its hop.
    const float landing = 0.35f * kLevelUpMoveTime;
    // With a move time of 1.0 s, landing is 0.35 s. The factor repeats kHop in LevelUpPose, so a
    // change to one must be made to the other, or the dust rises before or after the model touches
    // down.
    return Effect(
        "levelUpParticle",
        {{"Flash", {0, 1.2f, 0}, 0.0f, 1, 0.0f, 0.4f, 3.4f, kFlash, 0.0f, 0.0f, true},
         {"Sparkles", {0, 1.2f, 0}, 0.0f, 60, 5.5f, 1.3f, 0.36f, kGold, -2.5f, 0.8f, true},
         {"Leaves", {0, 1.5f, 0}, 0.0f, 30, 3.5f, 1.6f, 0.28f, kLightLeaf, -4.0f, 0.6f, false},
         {"Dust", {0, 0.15f, 0}, landing, 26, 2.6f, 0.7f, 0.5f, kDust, 0.6f, 0.6f, false},
         {"Stars", {0, 0.6f, 0}, landing, 20, 4.0f, 1.0f, 0.3f, kGold, -3.0f, 0.5f, true}});
}

engine::Animation& BuildPlantPuff(engine::World& world) {
    engine::GameObject& puff = world.CreateObject("vfxPlantMPS");
    std::vector<engine::Ref<engine::ParticleSystem>> clouds;
    for (const Burst& b :
         {Burst{"Dust", {0, 0.3f, 0}, 0.0f, 30, 2.2f, 0.9f, 0.7f, kDust, 0.8f, 0.5f, false},
          Burst{"Leaves", {0, 0.6f, 0}, 0.0f, 14, 3.0f, 1.2f, 0.24f, kLeaf, -5.0f, 0.4f, false},
          Burst{"Sparkles", {0, 0.8f, 0}, 0.0f, 16, 3.5f, 0.8f, 0.26f, kGold, -2.0f, 0.5f, true}})
        clouds.emplace_back(&AddBurst(puff, b, false));
    auto& anim = puff.AddComponent<engine::Animation>();
    // The clip's time running backwards means a new play from the start: throw the cloud.
    auto last = std::make_shared<float>(std::numeric_limits<float>::infinity());
    // The last time lives behind a shared pointer so that copies of the callback share it. It
    // starts at infinity, which makes the very first sample count as a new play; samples 0, 0.5, 1
    // and then 0 throw the cloud twice.
    anim.AddClip(
        {"Puff", 1.0f, engine::WrapMode::Once, [clouds, last](engine::GameObject&, float t) {
             if (t < *last)
                 for (const auto& cloud : clouds)
                     if (engine::ParticleSystem* ps = cloud.get()) {
                         // A replay can come while the previous burst is still running, hence the
                         // stop before the start.
                         ps->Stop();
                         ps->Play();
                     }
             *last = t;
         }});
    return anim;
}

}  // namespace content
