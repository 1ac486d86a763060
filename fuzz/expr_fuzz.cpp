// Compiles arbitrary bytes as an equation text and evaluates it: nothing may crash, hang, leak
// or give a non-finite value as a success. `self` and `swallow` evaluate the text again with its
// own x, so a text calling them recurses until a cap stops it.
#include "platform/expr/expr.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zelk::expr;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void check_result(const Evaluation& r) {
    if (r.ok())
        check(std::isfinite(r.value));
    else
        check(r.value == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double x = 3.5, a = -2, b = 0, co = 1.5, cg = 0.25;
    Scope scope;
    scope.bind("x", &x);
    scope.bind("a", &a);
    scope.bind("b", &b);
    scope.bind("co", &co);
    scope.bind("cg", &cg);

    Expression inner;
    scope.define("self", 1, [&inner](std::span<const double> args, std::string& error) {
        const Evaluation r = inner.evaluate(args);
        if (!r.ok()) error = r.error;
        return r.value;
    });
    // Drops the fault of its inner evaluation: the caps must hold all the same.
    scope.define("swallow", 1, [&inner](std::span<const double> args, std::string&) {
        return inner.evaluate(args).value;
    });
    scope.define("twice", 2,
                 [](std::span<const double> args, std::string&) { return args[0] * 2 + args[1]; });
    inner = Expression::compile(text, scope, {"x"});

    const Expression e = Expression::compile(text, scope);
    check(e.ok() == e.error().empty());
    if (!e.ok()) {
        check(e.error_position() >= 1 && e.error_position() <= static_cast<int>(size) + 1);
        check(!e.evaluate().ok());
        return 0;
    }
    check_result(e.evaluate());
    x = -1e300;
    a = 0;
    check_result(e.evaluate());

    // A column (run a block at a time where it can) gives what single evaluations give.
    const double values[] = {0, 1, -1, 1e-300, 7, -1e300, 0.5};
    double results[7];
    const ColumnEvaluation c = e.evaluate_column(x, values, results);
    check(c.ok() == (c.failures == 0));
    std::size_t failures = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        x = values[i];
        const Evaluation r = e.evaluate();
        check_result(r);
        check(results[i] == (r.ok() ? r.value : values[i]));
        failures += r.ok() ? 0 : 1;
    }
    check(failures == c.failures);
    if (inner.ok()) {
        const ColumnEvaluation d = inner.evaluate_column(values, results);
        for (double r : results)
            check(std::isfinite(r));
        check(d.ok() == (d.failures == 0));
    }
    return 0;
}
