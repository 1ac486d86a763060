/*
 * Checks the names that expressions may use and maps each, in lower case, to a variable's storage
 * or a function's definition. Binding a name again replaces its pointer; lookups give null for an
 * unknown name.
 */
#include "platform/expr/builtins.h"
#include "platform/expr/expr.h"
#include "platform/expr/lexer.h"

namespace zelk::expr {
namespace {

bool is_name(std::string_view name) {
    if (name.empty() || !detail::Lexer::is_name_start(name[0])) return false;
    for (char c : name)
        if (!detail::Lexer::is_name_char(c)) return false;
    return !detail::is_reserved(name);
}

} // namespace

bool Scope::bind(std::string_view name, double* storage) {
    if (!is_name(name) || storage == nullptr) return false;
    variables_[detail::lower(name)] = storage;
    return true;
}

bool Scope::define(std::string_view name, int arity, Function function) {
    if (!is_name(name) || detail::find_builtin(name) || arity < 0 || arity > kMaxArity || !function)
        return false;
    auto& slot = functions_[detail::lower(name)];
    // Defining a name again swaps the callable inside the existing Definition, so pointers handed
    // out by function() stay valid. A different arity is refused, because a compiled Call carries
    // its argument count in the instruction.
    if (slot) {
        if (slot->arity != arity) return false;
        slot->function = std::move(function);
        return true;
    }
    slot = std::make_unique<detail::Definition>(
        detail::Definition{std::string(name), arity, std::move(function)});
    return true;
}

double* Scope::variable(std::string_view name) const {
    const auto it = variables_.find(detail::lower(name));
    return it == variables_.end() ? nullptr : it->second;
}

const detail::Definition* Scope::function(std::string_view name) const {
    const auto it = functions_.find(detail::lower(name));
    return it == functions_.end() ? nullptr : it->second.get();
}

} // namespace zelk::expr
