// The probe-equation context: equation texts (probe equations, custom1..custom8) compiled
// against the current App's publics and evaluated there.
//
// The texts see x, a, b, co, cg, so, sg, ap, asi and lp (the publics of the same names), the
// thermocouple lookups ktherm, k3therm, j3therm, n3therm, t3therm and r3therm (millivolts in,
// degrees C out; logger_model/thermocouple.h) and custom1..custom8 (each evaluates custeqN of
// the publics with its own x; the evaluator caps recursion). Stored text is never code: the
// evaluator reaches nothing but these names and its mathematical functions.
//
// Callers skip a text of one character or less (after trimming): an empty or one-letter
// equation means "no equation". evaluate() itself still answers for such a text.
#pragma once

#include "platform/expr/expr.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <span>

namespace zelk {

struct Publics;

struct EquationResult {
    bool ok = true;
    double value = 0; // on a fault, the x the evaluation was given
    QString error;    // the evaluator's message on a fault
};

class Equations {
  public:
    Equations(); // binds the publics of the current App (app() must exist)
    Equations(const Equations&) = delete;
    Equations& operator=(const Equations&) = delete;

    // Evaluates `text` over the context as it stands in the publics. x is read, never
    // written. Compiled texts are cached by text.
    EquationResult evaluate(const QByteArray& text);

    // Evaluates `text` with x taking each of `values` in turn (the rest of the context from
    // the publics) and writes each result back in place. A failing value keeps its x; the
    // result reports the first failure (value = that x). publics.x is left as it was.
    EquationResult evaluate_column(const QByteArray& text, std::span<double> values);

    expr::Scope& scope();

  private:
    // By value: a custom function may compile (and rehash the cache) while this one runs.
    expr::Expression compiled(const QByteArray& text, bool x_parameter);

    Publics* publics_;
    expr::Scope scope_;
    QHash<QByteArray, expr::Expression> context_cache_; // x read from the publics
    QHash<QByteArray, expr::Expression> column_cache_;  // x passed as a parameter
};

// The current App's equation context: app().service<Equations>().
Equations& equations();

// Inputs of one run of the equation test screen: the boxes of the window, with their start
// values.
struct EquationTestValues {
    double input = 32000;
    double comp1 = 0, comp2 = 0;
    double cal_offset = 0, cal_gain = 1;
    double scale_offset = 0, scale_gain = 1;
};

struct EquationTestRun {
    double between = 0;    // x after the first equation
    double result = 0;     // x after the second equation, scaled
    QList<QString> faults; // "Fault in First Equation <message>", then the second's, in order
};

// Runs a probe's two equation texts as the equation test screen does: x, a, b, co, cg, so and
// sg of the publics from `values` (ap, asi and lp as they are), then each text longer than one
// character (trimmed) in turn sets x. A failing text leaves x as it was and the run goes on.
EquationTestRun run_equation_test(const EquationTestValues& values, const QByteArray& first,
                                  const QByteArray& second);

} // namespace zelk
