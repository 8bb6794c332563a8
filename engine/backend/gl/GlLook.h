#pragma once
// GL: the scene's look, shared by the world passes and the model views: one sun, a sky and
// ground ambient, the sky's gradient and the haze that fog fades into.

#include <glm/glm.hpp>

namespace engine::gl {

// The sun shines from behind the camera's right shoulder, high up (direction of its light).
inline const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.35f, -0.85f, 0.40f));
inline constexpr glm::vec3 kSunColor{0.80f, 0.78f, 0.70f};
inline constexpr glm::vec3 kSkyAmbient{0.50f, 0.56f, 0.64f};
inline constexpr glm::vec3 kGroundAmbient{0.38f, 0.40f, 0.42f};

inline constexpr glm::vec3 kZenith{0.29f, 0.60f, 0.95f};
inline constexpr glm::vec3 kHaze{0.78f, 0.89f, 0.97f};  // the horizon and the fog

// The "BarBack" sprite's dark, half see-through paint (behind bars and their labels).
inline constexpr glm::vec4 kBarBack{0.07f, 0.09f, 0.11f, 0.6f};

inline constexpr glm::vec3 kSeaDeep{0.11f, 0.45f, 0.80f};
inline constexpr glm::vec3 kSeaShallow{0.19f, 0.62f, 0.90f};
inline constexpr float kSeaLevel = -0.05f;
inline constexpr float kSeaHalfSize = 3000.0f;

// Fog: from no haze at kFogStart to kFogMax at kFogEnd (world units from the eye); the sea
// goes on to full haze at kSeaFogEnd so its far edge melts into the sky.
inline constexpr float kFogStart = 70.0f;
inline constexpr float kFogEnd = 320.0f;
inline constexpr float kFogMax = 0.85f;
inline constexpr float kSeaFogEnd = 450.0f;

}  // namespace engine::gl
