/*
 * Collects the active children that have a RectTransform, then spreads them evenly about x = 0,
 * leaving their y alone.
 */
#include "content/ui/CentredRow.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace content {

void CentredRow::Apply() {
    std::vector<engine::RectTransform*> shown;
    engine::Transform& row = transform();
    for (size_t i = 0; i < row.childCount(); ++i) {
        engine::GameObject& child = row.GetChild(i).gameObject();
        if (!child.activeSelf())
            continue;
        if (auto* rect = child.GetComponent<engine::RectTransform>())
            shown.push_back(rect);
    }
    // Three entries at spacing 100 start at -100 and land on -100, 0 and 100. The empty case is
    // split off because size() - 1 would wrap.
    const float first = -0.5f * spacing * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        const glm::vec2 at(first + spacing * static_cast<float>(i), shown[i]->anchoredPosition().y);
        if (shown[i]->anchoredPosition() != at)
            shown[i]->SetAnchoredPosition(at);
    }
}

}  // namespace content
