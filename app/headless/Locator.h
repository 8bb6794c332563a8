#pragma once
// Finds what a script names on screen, by the object naming rule of the content.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace app {

// Screen point (pixels, bottom-left origin) of the centre of the topmost visible, hit-taking
// object named `name`: an interface element, else a world object through its collider.
// nullopt with `why` when there is none or it lies off screen.
std::optional<glm::vec2> FindScreenPoint(const std::string& name, std::string& why);

// Screen point of island `map`'s ground at its local point (x, 0, z), seen through the main
// camera.
std::optional<glm::vec2> GroundScreenPoint(int map, float x, float z, std::string& why);

// Screen point of the n-th registered plant's collider centre.
std::optional<glm::vec2> PlantScreenPoint(int index, std::string& why);

// Names of the active, hit-taking interface elements and world buttons.
std::vector<std::string> VisibleNames();

}  // namespace app
