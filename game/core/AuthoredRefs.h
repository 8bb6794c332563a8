#pragma once
// The authored references a manager needs. The content that builds an object binds it to the
// field that refers to it; a manager lists its required fields through `ForEachAuthoredRef`,
// so one check after the level loads can tell a field the content left unbound.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace game {

// Called once per required field, with the field's name and whether it is bound.
using AuthoredRefVisitor = std::function<void(std::string_view field, bool bound)>;

// Called once per required field of every manager that lists its fields.
using ManagerRefVisitor =
    std::function<void(std::string_view manager, std::string_view field, bool bound)>;

// An authored list: bound when it has entries, and each entry ("field[i]") when it is bound.
template <class List>
void VisitAuthoredList(const AuthoredRefVisitor& visit, std::string_view field, const List& list) {
    visit(field, !list.empty());
    for (std::size_t i = 0; i < list.size(); ++i)
        visit(std::string(field) + "[" + std::to_string(i) + "]", static_cast<bool>(list[i]));
}

}  // namespace game
