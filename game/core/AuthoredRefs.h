#pragma once
// The authored references a manager needs. The content that builds an object binds it to the
// field that refers to it; a manager lists its required fields through `ForEachAuthoredRef`,
// so one check after the level loads can tell a field the content left unbound.

#include <functional>
#include <string_view>

namespace game {

// Called once per required field, with the field's name and whether it is bound.
using AuthoredRefVisitor = std::function<void(std::string_view field, bool bound)>;

}  // namespace game
