#pragma once
// A template is a recipe that builds a fresh object tree; instantiating runs the recipe under a
// parent. The new objects get their creation and enable steps once the recipe has finished.

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Template : public Object {
  public:
    // Fills the freshly made root (already named after the template) with its content.
    using Recipe = std::function<void(GameObject& root)>;

    Template(std::string name, Recipe recipe)
        : name_(std::move(name)), recipe_(std::move(recipe)) {}

    const std::string& name() const { return name_; }

    // The new root takes the recipe's local values, under `parent` (nullptr: a root).
    GameObject& Instantiate(Transform* parent = nullptr) const;
    GameObject& Instantiate(World& world, Transform* parent) const;

  private:
    std::string name_;
    Recipe recipe_;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Recipe recipe) {
    return std::make_shared<const Template>(std::move(name), std::move(recipe));
}

// Builds an object tree from a recipe without keeping it: an object made by code.
GameObject& BuildObject(std::string name, Transform* parent, const Template::Recipe& recipe);

}  // namespace engine
