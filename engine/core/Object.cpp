#include "engine/core/Object.h"

namespace engine {

namespace {
uint32_t g_nextInstanceId = 0;

int32_t NextInstanceId() {
    // Unsigned arithmetic wraps without undefined behaviour; 0 is skipped.
    do {
        ++g_nextInstanceId;
    } while ((g_nextInstanceId & 0x7fffffffu) == 0);
    return static_cast<int32_t>(g_nextInstanceId & 0x7fffffffu);
}
}  // namespace

Object::Object() : instanceId_(NextInstanceId()), anchor_(std::make_shared<detail::Anchor>()) {
    anchor_->object = this;
}

Object::~Object() {
    anchor_->object = nullptr;
}

}  // namespace engine
