#pragma once
// Screens declared as tables: one row per part of the screen with its kind, its place (parent,
// position and size on the 1080 x 1920 reference canvas) and its look (image, text). `Parts`
// builds a table's rows in table order; the screen's wiring builds up to the part it needs
// with To(), attaches its components there and takes typed references to the built parts, so
// objects come out in exactly the order the table lists them.

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/ui/LayoutKit.h"
#include "engine/ui/UI.h"

namespace content::layout {

inline constexpr int kRootPart = -1;  // the parent of a table's top rows: the builder's root

enum class PartKind {
    Element,   // centre-anchored (or re-anchored to `anchors` when given) at `at`, `size` big
    Stretch,   // covers its parent
    Inset,     // covers its parent, or its `anchors`, but for the offsets `at` (lower left) and
               // `size` (upper right)
    Anchored,  // anchored by `anchors` with `pivot`, at `at`, `size` big
    Button,    // a chunky button (MakeButton) in `style`, caption `text`; children go on its face
    Card,      // a cream card with its drop shadow (Card)
    Shadow,    // a soft shadow under an `at`, `size` box (DropShadow), dropped `drop`
    Skin,      // no element: adds its look to its parent (an image after the parent's children)
};
inline constexpr PartKind kElement = PartKind::Element;
inline constexpr PartKind kStretch = PartKind::Stretch;
inline constexpr PartKind kInset = PartKind::Inset;
inline constexpr PartKind kAnchored = PartKind::Anchored;
inline constexpr PartKind kButton = PartKind::Button;
inline constexpr PartKind kCard = PartKind::Card;
inline constexpr PartKind kShadow = PartKind::Shadow;
inline constexpr PartKind kSkin = PartKind::Skin;

// What the part's own image is: from `sprite` (Auto: a sprite when one is named, else none),
// a plain colour, or a horizontal bar fill.
enum class Paint { Auto, Plain, Fill, EmptyFill };

struct Look {
    const char* sprite = nullptr;
    glm::vec4 color = palette::kWhite;  // the image's
    bool takesPointer = false;
    Paint paint = Paint::Auto;
    const char* text = nullptr;  // a text when set (a button's caption when not empty)
    int fontSize = 0;
    glm::vec4 ink = palette::kWhite;  // the text's
    float outline = 0.0f;             // outlined when above zero
    bool bold = true;
    engine::Text::Alignment align = engine::Text::Alignment::MiddleCenter;
    const ButtonStyle* style = nullptr;         // a Button's
    glm::vec4 anchors{0.0f, 0.0f, 1.0f, 1.0f};  // min x, y, max x, y
    glm::vec2 pivot{0.5f};                      // an Anchored part's
    float drop = 12.0f;                         // a Shadow's
    float alpha = palette::kShadowTint.w;       // its alpha
};

struct Part {
    int id;            // its row, checked: the wiring names parts by these
    const char* name;  // a '#' in it stands for the builder's tag
    PartKind kind;
    int parent;  // a row above, or kRootPart
    glm::vec2 at{0.0f};
    glm::vec2 size{0.0f};
    Look look{};
};

class Parts {
  public:
    // `origin` shifts the top rows; `tag` replaces the '#' in names (a table built more than
    // once). Throws when a row's id is not its index or its parent is not a row above it.
    Parts(std::span<const Part> table, engine::RectTransform& root, std::string tag = {},
          glm::vec2 origin = glm::vec2(0.0f));

    // Builds the rows up to and including `id`, in table order (none when built already).
    Parts& To(int id);
    Parts& All() { return To(static_cast<int>(table_.size()) - 1); }

    // The built parts; throws when `id` is not built yet or has no such component.
    engine::RectTransform& Rect(int id) const;
    engine::GameObject& Object(int id) const { return Rect(id).gameObject(); }
    engine::Image& Image(int id) const;
    engine::Text& Text(int id) const;
    engine::Button& Button(int id) const;

  private:
    void Build(const Part& part);
    const Part& Built(int id) const;

    std::span<const Part> table_;
    engine::RectTransform& root_;
    std::string tag_;
    glm::vec2 origin_;
    struct Made {
        engine::RectTransform* rect = nullptr;
        engine::RectTransform* inner = nullptr;  // where children go: a button's face
        engine::Image* image = nullptr;
        engine::Text* text = nullptr;
        engine::Button* button = nullptr;
    };
    std::vector<Made> made_;
};

}  // namespace content::layout
