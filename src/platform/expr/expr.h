// Numeric expression evaluator for stored equation texts (probe and custom equations).
//
// A text is compiled once against a Scope (the program's variables and functions) into a
// compact program and evaluated many times. The syntax is the numeric expression syntax of the
// xBase family: numbers, + - * / % ^ **, comparisons, .AND. .OR. .NOT., IIF and a fixed set of
// mathematical functions, plus only the functions the program defines in the Scope. A text can
// never reach files, processes or any other part of the program.
//
// Nothing here throws: every fault (syntax, unknown name, division by zero, domain errors,
// non-finite results, runaway recursion or work beyond the step budget) comes back as a
// message text. An exception thrown by a program-defined Function passes through unchanged.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zelk::expr {

// Limits that keep a hostile text from exhausting the stack or running away.
inline constexpr std::size_t kMaxTextLength = 8192;
inline constexpr int kMaxNesting = 64;   // parentheses, signs, powers, NOTs inside each other
inline constexpr int kMaxStack = 128;    // values pending at once during an evaluation
inline constexpr int kMaxCallDepth = 32; // evaluations nested through program functions
inline constexpr int kMaxArity = 16;     // arguments of a program function
// The work of one outermost evaluation with all it nests, so that a text that runs away costs
// each value well under a millisecond: a column of a full logger memory with such a text ends
// in seconds. Steps: each program run counts its instructions. A probe or custom equation of
// 254 characters is at most about 255 steps, one calling full-length custom equations a dozen
// times a few thousand; the budget leaves twenty times that, and no program of at most
// kMaxTextLength characters comes near it without calling a function. Nested
// evaluations cost more than their steps show (a call into the program); real equations nest
// a few dozen times.
inline constexpr long kMaxNestedEvaluations = 5000; // nested evaluations per outer one
inline constexpr long kMaxSteps = 100000;

// Result of one evaluation. A logical result reads as 1 (true) or 0 (false).
struct Evaluation {
    double value = 0;
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Result of a column evaluation: how many values failed, and the first failure.
struct ColumnEvaluation {
    std::size_t failures = 0;
    std::size_t first_failure = 0; // index of the first failing value
    std::string error;             // message of the first failure (or of a call fault)
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// A bound variable that takes its own value for each value of a column (values[i] while value i
// is evaluated): a compensation input that changes from sample to sample.
struct ColumnVariable {
    double* variable = nullptr; // the storage bound in the Scope
    std::span<const double> values;
};

// Told of every failing value of a column, in order: its index and the evaluator's message.
using ColumnFault = std::function<void(std::size_t index, const std::string& error)>;

// A function the program offers to expression texts. It receives exactly the number of
// arguments it was defined with; to fail the evaluation it sets `error` to a message (its return
// value is then ignored). It may evaluate other expressions (nesting is capped).
using Function = std::function<double(std::span<const double> args, std::string& error)>;

namespace detail {
struct Program;
struct Definition {
    std::string name; // as given to define(), for messages
    int arity = 0;
    Function function;
};
} // namespace detail

// The names an expression text may use: variables bound to the program's own storage and the
// program's functions. Names are case-insensitive. Expressions keep pointers into the Scope and
// into the bound storage: both must outlive every Expression compiled against them.
class Scope {
  public:
    Scope() = default;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope(Scope&&) = default;
    Scope& operator=(Scope&&) = default;

    // Binds (or rebinds) a variable name to a double the program owns. Rebinding affects only
    // expressions compiled afterwards. False for a name that is not an identifier or is reserved.
    bool bind(std::string_view name, double* storage);

    // Defines a function of `arity` (0..kMaxArity) numeric arguments. Redefining an existing name
    // with the same arity replaces its callable, also for expressions already compiled. False for
    // a bad or reserved name, a built-in function name, a changed arity or an empty callable.
    bool define(std::string_view name, int arity, Function function);

    double* variable(std::string_view name) const;                   // nullptr when unbound
    const detail::Definition* function(std::string_view name) const; // nullptr when undefined

  private:
    std::map<std::string, double*, std::less<>> variables_;
    std::map<std::string, std::unique_ptr<detail::Definition>, std::less<>> functions_;
};

// A compiled expression text. Cheap to copy (the compiled program is shared and immutable);
// evaluation is const, allocates nothing, and may run re-entrantly from a program function.
class Expression {
  public:
    Expression(); // not compiled: evaluates to the error "Empty expression"

    // Compiles `text` against `scope`. `parameters` are names whose values are passed to each
    // evaluation; they hide scope variables of the same name. A custom equation function is
    // built so: define custom1 as a Function returning custeq1.evaluate(args) (passing on its
    // error), then compile custeq1 = compile(text, scope, {"x"}) against the same scope.
    // A failed compile gives an Expression whose error() tells why and where.
    static Expression compile(std::string_view text, const Scope& scope,
                              std::initializer_list<std::string_view> parameters = {});

    bool ok() const;
    const std::string& error() const; // compile error, empty when ok
    int error_position() const;       // 1-based position of a compile error, 0 when none
    bool is_logical() const;          // the text is a condition (result 1 or 0)
    int parameter_count() const;
    const std::string& text() const;
    std::size_t code_size() const; // instructions after folding (for tests and diagnostics)

    // One evaluation; `arguments` supplies the parameters in order.
    Evaluation evaluate(std::span<const double> arguments = {}) const;

    // Evaluates an expression of exactly one parameter for every value of `values` into the same
    // index of `results` (which must be at least as long; it may be `values` itself). A value
    // whose evaluation fails gives itself as its result, as an equation fault leaves x unchanged,
    // and counts as a failure; an expression that cannot run (compile error, wrong shape) fails
    // every value. Each value's result is that of one evaluation of it: each has the whole
    // budget of steps and nested evaluations.
    ColumnEvaluation evaluate_column(std::span<const double> values,
                                     std::span<double> results) const;
    // The same with `variables` taking their values per index (each at least as long as
    // `values`; they hold the last ones afterwards), and `fault` told of each failing value.
    ColumnEvaluation evaluate_column(std::span<const double> values, std::span<double> results,
                                     std::span<const ColumnVariable> variables,
                                     const ColumnFault& fault = {}) const;

    // The same for a parameterless expression over a bound variable: `variable` takes each value
    // in turn (it holds the last one afterwards).
    ColumnEvaluation evaluate_column(double& variable, std::span<const double> values,
                                     std::span<double> results) const;

  private:
    std::shared_ptr<const detail::Program> program_;
};

// Compiles and evaluates once.
Evaluation evaluate(std::string_view text, const Scope& scope);

} // namespace zelk::expr
