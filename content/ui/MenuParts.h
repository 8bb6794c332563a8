#pragma once
// What the menu and popup tables share: the backdrop's and the video badge's looks, and the
// steps their wiring repeats. A full-screen menu or popup is a dimming backdrop that takes the
// pointer (so taps do not reach the islands behind) and a cream card with a title ribbon.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/core/GameObject.h"

namespace content::layout {

inline constexpr Look kBackdropLook{
    .color = palette::kBackdrop, .takesPointer = true, .paint = Paint::Plain};

// A small white disc with a play mark: this is paid for with a video. The mark sits a little
// right of the disc's centre, where it looks centred.
inline constexpr glm::vec2 kBadgeSize{72, 72};
inline constexpr Look kBadgeLook{.sprite = sprite::kCircle};
constexpr Look PlayMark(glm::vec4 ink) {
    return {.text = "\u25B6", .fontSize = 36, .ink = ink};
}

// Builds the table up to its screen object `root` and gives it its component; the object
// starts switched off, and the menu manager shows it.
template <class T>
T& ScreenOf(Parts& parts, int root) {
    engine::GameObject& object = parts.To(root).Object(root);
    object.SetActive(false);
    return object.AddComponent<T>();
}

// What a tap on the built button `button` does.
void OnClick(const Parts& parts, int button, std::function<void()> onClick);

// Builds the table up to `card` and lays the card's title ribbon on it, a little narrower
// than the card.
void Ribbon(Parts& parts, int card, const std::string& title, glm::vec4 color);

}  // namespace content::layout
