/*
 * Compiles equation texts against variables bound to the App's publics, caches the compiled form
 * and evaluates it. The constructor fills one scope with the variables, the thermocouple lookups
 * and the custom functions, which come back through compiled() when they are called. evaluate()
 * reads x from the publics, while evaluate_column() passes x as a parameter and overwrites its
 * span. run_equation_test() loads the publics first and then carries x from one text to the next
 * through them.
 */
#include "logger_model/equations.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/thermocouple.h"
#include "platform/cp1252.h"

#include <string>
#include <string_view>

namespace zelk {

namespace {

// A bound on the cache: the equation test screen compiles a new text on every edit it runs.
constexpr qsizetype kCacheLimit = 1024;

std::string_view view(const QByteArray& text) {
    return std::string_view(text.constData(), std::size_t(text.size()));
}

QString message(const std::string& error) {
    return from_cp1252(QByteArray::fromStdString(error));
}

} // namespace

Equations::Equations() : publics_(&app().publics) {
    Publics& p = *publics_;
    const struct {
        const char* name;
        double* storage;
    } variables[] = {{"x", &p.x},   {"a", &p.a},   {"b", &p.b},   {"co", &p.co},   {"cg", &p.cg},
                     {"so", &p.so}, {"sg", &p.sg}, {"ap", &p.ap}, {"asi", &p.asi}, {"lp", &p.lp}};
    // The scope gets the address of each variable, not its value, so whatever is written to the
    // publics later is what the next evaluation reads.
    for (const auto& v : variables)
        scope_.bind(v.name, v.storage);

    // The tables of the same App as the publics.
    ThermocoupleTables* tables = &app().service<ThermocoupleTables>();
    for (int k = 0; k < kThermocoupleKinds; ++k) {
        const auto kind = Thermocouple(k);
        scope_.define(thermocouple_name(kind), 1,
                      [tables, kind](std::span<const double> args, std::string& error) {
                          const ThermocoupleLookup r = thermocouple_degrees(*tables, kind, args[0]);
                          if (!r.ok) error = r.error.toStdString();
                          return r.degrees;
                      });
    }

    for (int n = 1; n <= 8; ++n) {
        const std::string name = "custom" + std::to_string(n);
        // The function captures this and sits in the object's own scope, so the object must stay
        // at its address. n is captured by copy because the loop changes it.
        scope_.define(name, 1, [this, n](std::span<const double> args, std::string& error) {
            // The text is read at each call: custom.txt may be read again while the program runs.
            const expr::Expression custom = compiled(publics_->custeq(n), true);
            const expr::Evaluation r = custom.evaluate(args);
            if (!r.ok()) error = r.error;
            return r.value;
        });
    }
}

expr::Scope& Equations::scope() {
    return scope_;
}

expr::Expression Equations::compiled(const QByteArray& text, bool x_parameter) {
    // The same text compiles differently when x is a parameter than when x is read from the
    // publics, so each form needs its own cache.
    auto& cache = x_parameter ? column_cache_ : context_cache_;
    const auto found = cache.constFind(text);
    if (found != cache.constEnd()) return *found;
    // A full cache is dropped whole. Expressions already handed out are copies and outlive this.
    if (cache.size() >= kCacheLimit) cache.clear();
    expr::Expression e = x_parameter ? expr::Expression::compile(view(text), scope_, {"x"})
                                     : expr::Expression::compile(view(text), scope_);
    cache.insert(text, e);
    return e;
}

EquationResult Equations::evaluate(const QByteArray& text) {
    // Taken before the evaluation, so that a fault can hand back the x it started from.
    const double x = publics_->x;
    const expr::Evaluation r = compiled(text, false).evaluate();
    if (!r.ok()) return {false, x, message(r.error)};
    return {true, r.value, {}};
}

EquationResult Equations::evaluate_column(const QByteArray& text, std::span<double> values) {
    const expr::ColumnEvaluation r = compiled(text, true).evaluate_column(values, values);
    if (r.ok()) return {};
    EquationResult result{false, 0, message(r.error)};
    // A failed value still holds its x in the span, so it can be read back here. An index outside
    // the span leaves value at 0.
    if (r.first_failure < values.size()) result.value = values[r.first_failure];
    return result;
}

Equations& equations() {
    return app().service<Equations>();
}

EquationTestRun run_equation_test(const EquationTestValues& values, const QByteArray& first,
                                  const QByteArray& second) {
    Publics& p = app().publics;
    p.x = values.input;
    p.a = values.comp1;
    p.b = values.comp2;
    p.co = values.cal_offset;
    p.cg = values.cal_gain;
    p.so = values.scale_offset;
    p.sg = values.scale_gain;

    EquationTestRun run;
    auto apply = [&](const QByteArray& text, const char* which) {
        const QByteArray trimmed = text.trimmed();
        if (trimmed.size() <= 1) return;
        const EquationResult r = equations().evaluate(trimmed);
        if (r.ok)
            p.x = r.value;
        else
            run.faults << QStringLiteral("Fault in %1 Equation ").arg(QLatin1String(which)) +
                              r.error;
    };
    apply(first, "First");
    run.between = p.x;
    apply(second, "Second");
    // Scaling goes into the result only and p.x stays unscaled: x 32000 with sg 0.5 and so 10
    // gives 16010.
    run.result = p.x * p.sg + p.so;
    return run;
}

} // namespace zelk
