/*
 * Turns a table of part rows into live UI objects. The constructor checks the table before any
 * object is made, To() then builds rows strictly in table order until the asked one exists, and
 * the accessors hand out references to built rows. Table and made_ share their indices, so
 * made_.size() is also the index of the next row to build. A caller may stop part-way, add objects
 * of its own and go on.
 */
#include "content/ui/PartTable.h"

#include <stdexcept>
#include <utility>

namespace content::layout {

namespace {
// Look::anchors' default: Element and Inset parts keep their own anchors.
constexpr glm::vec4 kFullSpan{0.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

// Keeps a span and a reference, so the rows and the root must outlive this builder.
Parts::Parts(std::span<const Part> table, engine::RectTransform& root, std::string tag,
             glm::vec2 origin)
    : table_(table), root_(root), tag_(std::move(tag)), origin_(origin) {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const Part& part = table_[i];
        if (part.id != static_cast<int>(i))
            throw std::logic_error(std::string("part table: ") + part.name + " is in row " +
                                   std::to_string(i) + " but has id " + std::to_string(part.id));
        // A parent above its child is already in made_ when Build looks it up. Row 3 may name -1,
        // 0, 1 or 2, but not itself.
        if (part.parent < kRootPart || part.parent >= part.id)
            throw std::logic_error(std::string("part table: ") + part.name +
                                   "'s parent is not a row above it");
    }
    made_.reserve(table_.size());
}

Parts& Parts::To(int id) {
    if (id >= static_cast<int>(table_.size()))
        throw std::out_of_range("part table: no row " + std::to_string(id));
    // With rows 0 and 1 built, To(4) builds 2, 3 and 4, and a later To(1) builds nothing. A
    // negative id skips the loop, so All() on an empty table is harmless.
    while (static_cast<int>(made_.size()) <= id)
        Build(table_[made_.size()]);
    return *this;
}

// Makes the object by kind, then its image, then its text. The row counts as built only at the
// final push_back.
void Parts::Build(const Part& part) {
    const Look& look = part.look;
    const bool top = part.parent == kRootPart;
    engine::RectTransform& parent = top ? root_ : *made_[part.parent].inner;
    // Children follow their parents, so only top rows take the origin. Stretch and Inset rows
    // ignore it.
    const glm::vec2 at = top ? part.at + origin_ : part.at;
    std::string name = part.name;
    // Only the first '#' is replaced; an empty tag just removes it.
    if (const auto hash = name.find('#'); hash != std::string::npos)
        name.replace(hash, 1, tag_);
    Made made;
    switch (part.kind) {
        case PartKind::Element:
            made.rect = &Element(name, parent, at, part.size);
            // The full span means "not set" here, so an Element cannot ask for it; an Anchored
            // part can.
            if (look.anchors != kFullSpan)
                made.rect->SetAnchors({look.anchors.x, look.anchors.y},
                                      {look.anchors.z, look.anchors.w});
            break;
        case PartKind::Stretch:
            made.rect = &Stretch(name, parent);
            break;
        case PartKind::Inset:
            made.rect = &Stretch(name, parent);
            if (look.anchors != kFullSpan)
                made.rect->SetAnchors({look.anchors.x, look.anchors.y},
                                      {look.anchors.z, look.anchors.w});
            made.rect->SetOffsetMin(part.at);
            made.rect->SetOffsetMax(part.size);
            break;
        case PartKind::Anchored:
            made.rect = &engine::ui::MakeElement(name, parent);
            made.rect->SetAnchors({look.anchors.x, look.anchors.y},
                                  {look.anchors.z, look.anchors.w});
            made.rect->SetPivot(look.pivot);
            made.rect->SetSizeDelta(part.size);
            made.rect->SetAnchoredPosition(at);
            break;
        case PartKind::Button: {
            if (!look.style)
                throw std::logic_error("part table: button " + name + " has no style");
            made.button = &MakeButton(name, parent, at, part.size, *look.style,
                                      look.text ? look.text : "", look.fontSize, nullptr);
            made.rect = made.button->gameObject().GetComponent<engine::RectTransform>();
            made.inner = &ButtonFace(*made.button);
            break;
        }
        case PartKind::Card:
            made.rect = &Card(name, parent, at, part.size);
            break;
        case PartKind::Skin:
            if (top)
                throw std::logic_error("part table: " + name + " has no parent to skin");
            // The parent's own rect, not its inner one: the look lands on the parent's object.
            made.rect = made_[part.parent].rect;
            break;
        case PartKind::Shadow:
            made.image = &DropShadow(parent, at, part.size, look.drop, look.alpha);
            made.rect = made.image->rectTransform();
            break;
    }
    if (!made.inner)
        made.inner = made.rect;

    switch (look.paint) {
        case Paint::Auto:
            if (look.sprite)
                made.image = &AddSprite(*made.rect, look.sprite, look.color, look.takesPointer);
            break;
        case Paint::Plain:
            made.image = &AddImage(*made.rect, look.color, look.takesPointer);
            break;
        case Paint::Fill:
        case Paint::EmptyFill:
            // Bar fills ignore takesPointer.
            made.image = &AddImage(*made.rect, look.color, false);
            made.image->sprite = sprite::kPill;
            made.image->type = engine::Image::Type::Filled;
            made.image->fillMethod = engine::Image::FillMethod::Horizontal;
            if (look.paint == Paint::EmptyFill)
                made.image->SetFillAmount(0.0f);
            break;
    }
    // MakeButton already got a button's caption, so Text() throws for button rows. An empty string
    // still makes a text, to be filled later.
    if (look.text && part.kind != PartKind::Button) {
        made.text = &AddText(*made.rect, look.text, look.fontSize, look.ink, look.bold);
        made.text->alignment = look.align;
        if (look.outline > 0.0f)
            Outlined(*made.text, look.outline);
    }
    made_.push_back(made);
}

// Guards the accessors and returns the row, whose name their error messages use.
const Part& Parts::Built(int id) const {
    if (id < 0 || id >= static_cast<int>(made_.size()))
        throw std::logic_error("part table: row " + std::to_string(id) + " is not built yet");
    return table_[id];
}

engine::RectTransform& Parts::Rect(int id) const {
    Built(id);
    return *made_[id].rect;
}

// Card and Button rows have an image here only when their own look adds one.
engine::Image& Parts::Image(int id) const {
    const Part& part = Built(id);
    if (!made_[id].image)
        throw std::logic_error(std::string("part table: ") + part.name + " has no image");
    return *made_[id].image;
}

engine::Text& Parts::Text(int id) const {
    const Part& part = Built(id);
    if (!made_[id].text)
        throw std::logic_error(std::string("part table: ") + part.name + " has no text");
    return *made_[id].text;
}

engine::Button& Parts::Button(int id) const {
    const Part& part = Built(id);
    if (!made_[id].button)
        throw std::logic_error(std::string("part table: ") + part.name + " is no button");
    return *made_[id].button;
}

}  // namespace content::layout
