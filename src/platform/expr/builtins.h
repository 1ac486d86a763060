// The fixed set of functions every expression text may call. Internal to the evaluator.
#pragma once

#include "platform/expr/program.h"

#include <string_view>

namespace zelk::expr::detail {

struct Builtin {
    const char* name; // upper case, as shown in messages
    Op op;            // End for IIF and PI, which the compiler handles itself
    int min_args;
    int max_args; // -1: any number from min_args on
};

// Finds a built-in function by name, case-insensitively. As in xBase, a name of four or more
// letters may stand for the function it begins (CEIL for CEILING, ROUN for ROUND).
const Builtin* find_builtin(std::string_view name);

// Names that can be neither variables nor functions.
bool is_reserved(std::string_view name);

} // namespace zelk::expr::detail
