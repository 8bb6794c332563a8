/*
 * Compares the canvas's last children with the wanted layers and moves them only on a mismatch.
 */
#include "content/ui/CanvasLayers.h"

namespace content {

void CanvasLayers::Restack() {
    engine::Transform& canvas = transform();
    const size_t count = canvas.childCount();
    // Also keeps the unsigned subtraction below from wrapping when there are fewer children than
    // layers.
    bool inPlace = top.size() <= count;
    for (size_t i = 0; inPlace && i < top.size(); ++i)
        inPlace = top[i].get() == &canvas.GetChild(count - top.size() + i).gameObject();
    if (inPlace)
        return;
    for (const auto& layer : top)
        if (engine::GameObject* go = layer.get(); go && go->transform().parent() == &canvas)
            go->transform().SetAsLastSibling();
}

}  // namespace content
