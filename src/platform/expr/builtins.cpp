/*
 * Resolves function names against a constant table that gives the compiler an opcode and the
 * argument limits. Whole names are tried before abbreviations, and the returned pointer refers to
 * the table itself, so it stays valid for the life of the program.
 */
#include "platform/expr/builtins.h"

#include "platform/expr/lexer.h"

#include <iterator>

namespace zelk::expr::detail {
namespace {

constexpr Builtin kBuiltins[] = {
    {"ABS", Op::Abs, 1, 1},     {"ACOS", Op::Acos, 1, 1}, {"ASIN", Op::Asin, 1, 1},
    {"ATAN", Op::Atan, 1, 1},   {"ATN2", Op::Atn2, 2, 2}, {"CEILING", Op::Ceiling, 1, 1},
    {"COS", Op::Cos, 1, 1},     {"EXP", Op::Exp, 1, 1},   {"FLOOR", Op::Floor, 1, 1},
    {"IIF", Op::End, 3, 3},     {"INT", Op::Int, 1, 1},   {"LOG", Op::Log, 1, 1},
    {"LOG10", Op::Log10, 1, 1}, {"MAX", Op::Max, 2, -1},  {"MIN", Op::Min, 2, -1},
    {"MOD", Op::Mod, 2, 2},     {"PI", Op::End, 0, 0},    {"ROUND", Op::Round, 2, 2},
    {"SIGN", Op::Sign, 1, 1},   {"SIN", Op::Sin, 1, 1},   {"SQRT", Op::Sqrt, 1, 1},
    {"TAN", Op::Tan, 1, 1},
};

bool equal_upper(std::string_view name, const char* upper, bool prefix) {
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        // The name is longer than the table's entry: SINH does not match SIN.
        if (upper[i] == '\0') return false;
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return prefix || upper[i] == '\0';
}

} // namespace

const Builtin* find_builtin(std::string_view name) {
    for (const Builtin& b : kBuiltins)
        if (equal_upper(name, b.name, false)) return &b;
    // Shorter names must match in full, or SQR would pass for SQRT.
    if (name.size() < 4) return nullptr;
    const Builtin* found = nullptr;
    for (const Builtin& b : kBuiltins) {
        if (equal_upper(name, b.name, true)) {
            // No two entries share their first four letters now; this keeps a later addition from
            // being picked by table order.
            if (found) return nullptr; // ambiguous
            found = &b;
        }
    }
    return found;
}

bool is_reserved(std::string_view name) {
    const std::string l = lower(name);
    return l == "and" || l == "or" || l == "not";
}

} // namespace zelk::expr::detail
