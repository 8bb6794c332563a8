#pragma once
// Drawn interface elements: the graphic base (colour, pointer-hit flag), images and texts.
// A graphic lives on an object with a rect transform; its rectangle is the rect transform's.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/TextAlignment.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};  // RGBA, 0..1
    // Takes pointer hits inside its rectangle (whatever its alpha).
    bool raycastTarget = true;
    // Multiplies the colour when drawn; controls set it for their states (a pressed button).
    glm::vec4 tint{1.0f};

    // The rect transform on this graphic's object, or nullptr.
    RectTransform* rectTransform() const;
    // The nearest canvas on this object or its parents, or nullptr.
    Canvas* canvas() const;
    // What a renderer draws: colour times tint, alpha times the canvas groups' alpha.
    glm::vec4 drawColor() const;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // texture name; empty draws a plain rectangle
    Type type = Type::Simple;
    bool preserveAspect = false;
    // Filled images only: the part shown, how it grows, and from which edge or corner.
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

class Text : public Graphic {
  public:
    using Alignment = TextAlignment;

    Text() { color = glm::vec4(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

    std::string text;
    int fontSize = 14;  // canvas units
    Alignment alignment = Alignment::UpperLeft;
    bool bold = false;
    // A soft edge around the glyphs, for light text over the 3D world: its width in canvas
    // units (0: none, as before; about 2-4 reads well) and its colour (alpha times the text's).
    float outline = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
};

}  // namespace engine
