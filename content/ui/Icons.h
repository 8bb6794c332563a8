#pragma once
// Little pictures drawn from the built-in sprites, for buttons and popups. Each is built under
// `parent` centred at `at`, about `size` across, and never takes the pointer.

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UI.h"

namespace content::icons {

// A gift box with a ribbon and a bow.
void Gift(engine::RectTransform& parent, glm::vec2 at, float size);
// "x2" on a gold disc: double income.
void Double(engine::RectTransform& parent, glm::vec2 at, float size);
// A red balloon on its string.
void Balloon(engine::RectTransform& parent, glm::vec2 at, float size);
// A font symbol on a white disc, in `color`.
void Glyph(engine::RectTransform& parent, glm::vec2 at, const std::string& glyph, glm::vec4 color);
// A phone buzzing, on a white disc.
void Phone(engine::RectTransform& parent, glm::vec2 at, glm::vec4 color);
// A castle with red roofs and a flag: a battle.
void Castle(engine::RectTransform& parent, glm::vec2 at, float size);
// A little island with a tree, in its lagoon.
void Island(engine::RectTransform& parent, glm::vec2 at, float size);
// Coins tumbling down: money coming in by itself.
void CoinShower(engine::RectTransform& parent, glm::vec2 at, float size);
// A sunny sky over the sea, the horizon at `horizon` (a share of the parent's height from the
// bottom), with the sun, clouds and two little islands at `islandsY`: the loading screen's and
// the introduction's backdrop. Its own sky colour goes on `parent`'s Image when it has one.
void SunnyScene(engine::RectTransform& parent, float horizon, float islandsY);
// The friendly grower who talks in the tutorial.
void Grower(engine::RectTransform& parent, glm::vec2 at, float size);

}  // namespace content::icons
