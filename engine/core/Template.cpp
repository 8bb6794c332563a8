/*
 * Builds object trees by making a named root, running a recipe on it and holding back the
 * lifecycle steps of new components until the outermost build ends.
 */
#include "engine/core/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
GameObject& Build(World& world, const std::string& name, Transform* parent,
                  const Template::Recipe& recipe) {
    world.BeginBuild();
    GameObject* root = &world.CreateObject(name, parent);
    Ref<GameObject> ref(root);
    try {
        if (recipe)
            recipe(*root);
    } catch (...) {
        // The build count must drop even when the recipe throws, or later components would stay
        // waiting; ref reads as null if the root is already gone.
        world.EndBuild(ref.get());
        throw;
    }
    world.EndBuild(ref.get());
    return *root;
}
}  // namespace

GameObject& Template::Instantiate(Transform* parent) const {
    return Instantiate(Runtime::Current().world(), parent);
}

GameObject& Template::Instantiate(World& world, Transform* parent) const {
    return Build(world, name_, parent, recipe_);
}

GameObject& BuildObject(std::string name, Transform* parent, const Template::Recipe& recipe) {
    return Build(Runtime::Current().world(), name, parent, recipe);
}

}  // namespace engine
