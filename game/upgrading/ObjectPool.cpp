/*
 * Hands out copies of a template from the back of a list, making a new one only when the list is
 * empty. The pool keeps no reference to a copy that is out, so the user must return it for it to
 * be used again.
 */
#include "game/upgrading/ObjectPool.h"

#include <algorithm>
#include <utility>

namespace game {

ObjectPool::ObjectPool(engine::TemplateRef templ, int initialSize, engine::Transform* parent)
    : _template(std::move(templ)),
      _initialSize(initialSize),
      _parent(parent ? &parent->gameObject() : nullptr) {
    for (int i = 0; i < _initialSize; ++i)
        AllocateInstance();
}

void ObjectPool::AllocateInstance() {
    if (!_template)
        return;
    engine::GameObject& go = _template->Instantiate(_parent ? &_parent->transform() : nullptr);
    go.SetActive(false);
    _pool.emplace_back(&go);
    ++_created;
}

engine::GameObject* ObjectPool::GetInstance() {
    // Instances destroyed with their parent read as empty; they are not handed out again.
    std::erase_if(_pool, [](const auto& ref) { return !ref; });
    if (_pool.empty())
        AllocateInstance();
    // Still empty when there is no template, so callers must expect nullptr.
    if (_pool.empty())
        return nullptr;
    engine::GameObject* go = _pool.back().get();
    _pool.pop_back();
    go->SetActive(true);
    return go;
}

void ObjectPool::ReturnInstance(engine::GameObject* instance) {
    if (instance == nullptr)
        return;
    instance->SetActive(false);
    // Return an instance once per use: a second entry would hand it to two users.
    _pool.emplace_back(instance);
}

}  // namespace game
