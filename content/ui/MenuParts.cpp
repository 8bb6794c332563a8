/*
 * Wiring steps for part tables: adding a tap listener and titling a card.
 */
#include "content/ui/MenuParts.h"

#include <algorithm>
#include <utility>

namespace content::layout {

void OnClick(const Parts& parts, int button, std::function<void()> onClick) {
    parts.Button(button).onClick.AddListener(std::move(onClick));
}

void Ribbon(Parts& parts, int card, const std::string& title, glm::vec4 color) {
    engine::RectTransform& rect = parts.To(card).Rect(card);
    // Narrower than TitleRibbon's default: 860 wide gives 580, 980 gives 600.
    TitleRibbon(rect, title, color, std::min(rect.sizeDelta().x - 280.0f, 600.0f));
}

}  // namespace content::layout
