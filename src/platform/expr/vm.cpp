// The stack machine that runs compiled expressions, and the evaluation entry points.
#include "platform/expr/numeric.h"
#include "platform/expr/program.h"

#include <algorithm>
#include <cmath>

namespace zelk::expr {
namespace detail {

const char* fault_message(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "";
    case Fault::DivisionByZero:
        return "Division by zero";
    case Fault::Overflow:
        return "Numeric overflow";
    case Fault::LogDomain:
        return "LOG of zero or a negative number";
    case Fault::Log10Domain:
        return "LOG10 of zero or a negative number";
    case Fault::SqrtDomain:
        return "SQRT of a negative number";
    case Fault::AsinDomain:
        return "ASIN of a number outside -1 to 1";
    case Fault::AcosDomain:
        return "ACOS of a number outside -1 to 1";
    case Fault::FractionalPower:
        return "Negative number raised to a fractional power";
    case Fault::Function:
        return "Function failed";
    }
    return "";
}

namespace {

// The top of the stack is kept in `top`; stack[1..sp) holds the values below it (stack[0] takes
// the meaningless value pushed first). The compiler guarantees fewer than kMaxStack values.
// Inlined where it runs many times, so a column pays no call per value.
[[gnu::always_inline]] inline Fault execute(const Instruction* pc, const double* args,
                                            double& result, std::string& message) {
    // For 2 - 3 the first push stores the initial 0 of `top` in stack[0] and leaves top = 2, sp =
    // 1; the second stores 2 in stack[1] and leaves top = 3, sp = 2. Sub pops stack[1] as its left
    // side and gives -1. No push checks for room: the compiler's bound alone keeps sp inside the
    // array.
    double stack[kMaxStack + 1];
    int sp = 0;
    double top = 0;
    Fault fault = Fault::None;

    // Every operation that can leave the finite range checks its result, so 1/(x*1E308) fails
    // instead of giving 0.
#define ZELK_FINITE()                                                                              \
    if (!is_finite(top)) [[unlikely]]                                                              \
        return Fault::Overflow;                                                                    \
    break
// The zero test also catches -0.0. A NaN divisor passes it, but the quotient is then NaN and is
// reported as Overflow. The macro ends in the `break` of ZELK_FINITE, so a case that uses it needs
// none of its own.
#define ZELK_DIVIDE(a, b)                                                                          \
    {                                                                                              \
        const double divisor = (b);                                                                \
        if (divisor == 0) [[unlikely]]                                                             \
            return Fault::DivisionByZero;                                                          \
        top = (a) / divisor;                                                                       \
    }                                                                                              \
    ZELK_FINITE()
#define ZELK_POP() stack[--sp]
#define ZELK_DOMAIN(bad, why)                                                                      \
    if (bad) [[unlikely]]                                                                          \
    return why

    // clang-format off
    for (;; ++pc) {
        switch (pc->op) {
        case Op::End:
            if (!is_finite(top)) [[unlikely]]
                return Fault::Overflow; // a non-finite value read from a variable
            result = top;
            return Fault::None;

        case Op::PushK: stack[sp++] = top; top = pc->k; break;
        case Op::PushV: stack[sp++] = top; top = *pc->p; break;
        case Op::PushA: stack[sp++] = top; top = args[pc->n]; break;

        case Op::AddK: top += pc->k; ZELK_FINITE();
        case Op::AddV: top += *pc->p; ZELK_FINITE();
        case Op::AddA: top += args[pc->n]; ZELK_FINITE();
        case Op::SubK: top -= pc->k; ZELK_FINITE();
        case Op::SubV: top -= *pc->p; ZELK_FINITE();
        case Op::SubA: top -= args[pc->n]; ZELK_FINITE();
        case Op::RsubK: top = pc->k - top; ZELK_FINITE();
        case Op::RsubV: top = *pc->p - top; ZELK_FINITE();
        case Op::RsubA: top = args[pc->n] - top; ZELK_FINITE();
        case Op::MulK: top *= pc->k; ZELK_FINITE();
        case Op::MulV: top *= *pc->p; ZELK_FINITE();
        case Op::MulA: top *= args[pc->n]; ZELK_FINITE();
        case Op::DivK: ZELK_DIVIDE(top, pc->k);
        case Op::DivV: ZELK_DIVIDE(top, *pc->p);
        case Op::DivA: ZELK_DIVIDE(top, args[pc->n]);
        case Op::RdivK: ZELK_DIVIDE(pc->k, top);
        case Op::RdivV: ZELK_DIVIDE(*pc->p, top);
        case Op::RdivA: ZELK_DIVIDE(args[pc->n], top);

        case Op::Add: top = ZELK_POP() + top; ZELK_FINITE();
        case Op::Sub: top = ZELK_POP() - top; ZELK_FINITE();
        case Op::Mul: top = ZELK_POP() * top; ZELK_FINITE();
        case Op::Div: { const double left = ZELK_POP(); ZELK_DIVIDE(left, top); }
        case Op::Mod: {
            const double left = ZELK_POP();
            ZELK_DOMAIN(top == 0, Fault::DivisionByZero);
            top = xbase_mod(left, top);
            ZELK_FINITE();
        }
        case Op::Pow: {
            const double left = ZELK_POP();
            // power takes base and exponent by value, so it can write its result into `top` and
            // still test the untouched exponent to choose the fault: 0 to the power -1 comes back
            // as DivisionByZero, -8 to the power 0.5 as FractionalPower.
            if ((fault = power(left, top, top)) != Fault::None) [[unlikely]]
                return fault;
            break;
        }
        case Op::PowK:
            if ((fault = power(top, pc->k, top)) != Fault::None) [[unlikely]]
                return fault;
            break;
        case Op::Square: top *= top; ZELK_FINITE();
        case Op::Neg: top = -top; break;

        case Op::Eq: top = ZELK_POP() == top ? 1.0 : 0.0; break;
        case Op::Ne: top = ZELK_POP() != top ? 1.0 : 0.0; break;
        case Op::Lt: top = ZELK_POP() < top ? 1.0 : 0.0; break;
        case Op::Le: top = ZELK_POP() <= top ? 1.0 : 0.0; break;
        case Op::Gt: top = ZELK_POP() > top ? 1.0 : 0.0; break;
        case Op::Ge: top = ZELK_POP() >= top ? 1.0 : 0.0; break;
        case Op::Not: top = top == 0 ? 1.0 : 0.0; break;

        // The loop's own ++pc follows, so the jump adds one less than n: from instruction 10 with
        // n = 5, pc becomes 14 and then 15.
        case Op::Jump: pc += pc->n - 1; break;
        // The condition is popped before the branch, so both arms begin with the same stack depth.
        // Its truth is saved first because the pop overwrites `top`.
        case Op::JumpIfFalse: {
            const bool condition = top != 0;
            top = ZELK_POP();
            if (!condition)
                pc += pc->n - 1;
            break;
        }
        // A false left side skips the right side altogether, so a division by zero there raises no
        // fault. A true left side is dropped and the value below restored, so that the right
        // side's own push brings the stack to the depth the jump would have left.
        case Op::AndJump: if (top == 0) pc += pc->n - 1; else top = ZELK_POP(); break;
        case Op::OrJump: if (top != 0) pc += pc->n - 1; else top = ZELK_POP(); break;

        case Op::Abs: top = std::fabs(top); break;
        case Op::Int: top = std::trunc(top); break;
        case Op::Round: { const double value = ZELK_POP(); top = xbase_round(value, top); break; }
        case Op::Sqrt: ZELK_DOMAIN(top < 0, Fault::SqrtDomain); top = std::sqrt(top); break;
        case Op::Exp: top = std::exp(top); ZELK_FINITE();
        case Op::Log: ZELK_DOMAIN(top <= 0, Fault::LogDomain); top = std::log(top); break;
        case Op::Log10: ZELK_DOMAIN(top <= 0, Fault::Log10Domain); top = std::log10(top); break;
        case Op::Sin: top = std::sin(top); break;
        case Op::Cos: top = std::cos(top); break;
        case Op::Tan: top = std::tan(top); ZELK_FINITE();
        case Op::Asin: ZELK_DOMAIN(top < -1 || top > 1, Fault::AsinDomain); top = std::asin(top); break;
        case Op::Acos: ZELK_DOMAIN(top < -1 || top > 1, Fault::AcosDomain); top = std::acos(top); break;
        case Op::Atan: top = std::atan(top); break;
        case Op::Atn2: top = std::atan2(ZELK_POP(), top); break;
        // The last argument is already in `top`, so n - 1 pops take the rest. MIN(3, 1, 2) starts
        // at 2, pops 1 and keeps it, then pops 3 and leaves 1.
        case Op::Min:
            for (int i = 1; i < pc->n; ++i) { const double v = ZELK_POP(); if (v < top) top = v; }
            break;
        case Op::Max:
            for (int i = 1; i < pc->n; ++i) { const double v = ZELK_POP(); if (v > top) top = v; }
            break;
        case Op::Sign: top = top > 0 ? 1.0 : (top < 0 ? -1.0 : 0.0); break;
        case Op::Ceiling: top = std::ceil(top); break;
        case Op::Floor: top = std::floor(top); break;

        case Op::Call: {
            // Writing `top` back lays the arguments side by side for the span. For f(4, 5) alone,
            // 4 is in stack[1] and 5 goes to stack[2]; sp goes from 2 to 3 and back to 1, where
            // the span starts. With n = 0 the span is empty and the old `top` stays below the
            // result, as after a push.
            stack[sp++] = top;
            sp -= pc->n;
            top = pc->f->function({stack + sp, static_cast<std::size_t>(pc->n)}, message);
            // A non-empty message is what marks a failure, whatever number came back, so `message`
            // must be empty when a run begins.
            if (!message.empty()) [[unlikely]]
                return Fault::Function;
            ZELK_FINITE();
        }
        }
    }
    // clang-format on
#undef ZELK_FINITE
#undef ZELK_DIVIDE
#undef ZELK_POP
#undef ZELK_DOMAIN
}

} // namespace

Fault run(const Instruction* pc, const double* args, double& result, std::string& message) {
    return execute(pc, args, result, message);
}

namespace {

// Evaluations nested through program functions on this thread. Once a cap is hit every nested
// evaluation fails at once until the outermost returns, so a function that ignores the error of
// its inner evaluation still cannot recurse on. The depth alone does not bound the work: a text
// that fans out (f(x-1)+f(x-1)+...) within the depth is stopped by the number of nested
// evaluations, and a long text that fans out by the steps: the instructions of every program run
// within the outermost evaluation, each run counting its whole program (the code jumps only
// forward, so no run takes more).
enum class Limit { None, Depth, Count, Steps };
struct CallDepth {
    int depth = 0;
    long nested = 0;
    long steps = 0;
    Limit exceeded = Limit::None;
};
thread_local CallDepth call_depth;

// Counts one evaluation for as long as the guard lives. The constructor cannot refuse: it records
// that a limit is passed, and whoever makes a guard must ask exceeded() before running code.
class DepthGuard {
  public:
    explicit DepthGuard(std::size_t steps) {
        // The depth goes up even past the cap, so that the destructor's decrement matches. The
        // outermost evaluation has depth 1 and is not counted as nested.
        if (++call_depth.depth > kMaxCallDepth)
            call_depth.exceeded = Limit::Depth;
        else if (call_depth.depth > 1 && ++call_depth.nested > kMaxNestedEvaluations)
            call_depth.exceeded = Limit::Count;
        charge(steps);
    }
    ~DepthGuard() {
        if (--call_depth.depth == 0) restart();
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    static bool exceeded() { return call_depth.exceeded != Limit::None; }
    static std::string message() {
        switch (call_depth.exceeded) {
        case Limit::Depth:
            return "Equations call each other too deeply (more than " +
                   std::to_string(kMaxCallDepth) + " levels)";
        case Limit::Count:
            return "Equations call each other too often (more than " +
                   std::to_string(kMaxNestedEvaluations) + " times)";
        default:
            return "Equations take too many steps (more than " + std::to_string(kMaxSteps) + ")";
        }
    }
    static void charge(std::size_t steps) {
        // Once a limit is passed nothing more is added, so the step count stops growing and a
        // later charge cannot replace the reason.
        if (call_depth.exceeded == Limit::None &&
            (call_depth.steps += static_cast<long>(steps)) > kMaxSteps)
            call_depth.exceeded = Limit::Steps;
    }
    // Each value of an outermost column is an outermost evaluation of its own.
    static void next_value() {
        // At depth 2 or more the column runs inside another evaluation, and its values go on using
        // up that evaluation's budget instead of each getting a new one.
        if (call_depth.depth == 1) restart();
    }
    // `values` runs of a program over a block. In an outermost column each is a fresh
    // evaluation, and a block program (no calls, shorter than any budget) cannot exceed it.
    static void charge_block(std::size_t values, std::size_t steps) {
        if (call_depth.depth > 1) charge(values * steps);
    }

  private:
    static void restart() {
        call_depth.exceeded = Limit::None;
        call_depth.nested = 0;
        call_depth.steps = 0;
    }
};

std::string fault_text(Fault fault, std::string& message) {
    // The limit comes first because it can arrive as a Function fault, when the program function
    // passes on the inner error, or as no fault at all, when it ignores it. Moving the message out
    // leaves the caller's string unspecified, so it must be cleared before another run.
    if (DepthGuard::exceeded()) return DepthGuard::message();
    if (fault == Fault::Function) return std::move(message);
    return fault_message(fault);
}

} // namespace
} // namespace detail

using detail::DepthGuard;
using detail::Fault;

Evaluation Expression::evaluate(std::span<const double> arguments) const {
    if (!program_->error.empty()) return {0, program_->error};
    if (arguments.size() != static_cast<std::size_t>(program_->parameters))
        return {0, "Wrong number of values: " + std::to_string(program_->parameters) +
                       " expected, " + std::to_string(arguments.size()) + " given"};
    // The guard must live until the function returns: the returned text is built before the guard
    // is destroyed, and with the outermost guard goes the record of which limit was passed.
    DepthGuard guard(program_->code.size());
    if (DepthGuard::exceeded()) return {0, DepthGuard::message()};
    Evaluation out;
    std::string message;
    const Fault fault =
        detail::execute(program_->code.data(), arguments.data(), out.value, message);
    // The limit is asked again after the run, since a program function may have ignored the
    // failure of its inner evaluation and returned an ordinary number, which must not count as a
    // result.
    if (fault != Fault::None || DepthGuard::exceeded()) {
        out.value = 0;
        out.error = detail::fault_text(fault, message);
    }
    return out;
}

namespace {

// Shared loop of the column forms. The value of index i goes to the parameter (`arg`) or to
// `column_variable`, and each of `variables` takes its own value i.
ColumnEvaluation run_column(const detail::Program& program, double* arg, double* column_variable,
                            std::span<const double> values, std::span<double> results,
                            std::span<const ColumnVariable> variables, const ColumnFault& fault) {
    ColumnEvaluation out;
    // Holds one depth level for the whole column. It charges 0 steps because the values are
    // charged one by one, or by the block, further down.
    DepthGuard guard(0);
    std::string message;
    const detail::Instruction* code = program.code.data();
    const std::size_t steps = program.code.size();
    const auto set = [&](std::size_t i) {
        if (arg)
            *arg = values[i];
        else
            *column_variable = values[i];
        for (const ColumnVariable& v : variables)
            *v.variable = v.values[i];
    };
    detail::BlockColumn bound[detail::kBlockColumns];
    // The column's own variable takes one of the 8 places in `bound`, leaving 7 for `variables`;
    // with more, the column goes value by value.
    const std::size_t n_bound = (column_variable ? 1 : 0) + variables.size();
    const bool block = program.block && n_bound <= detail::kBlockColumns;
    // Each value gets what one evaluation of it would get, its own budget included: a runaway
    // text costs every value its budget, which the budget keeps small.
    for (std::size_t start = 0; start < values.size(); start += detail::kBlock) {
        const std::size_t end = std::min(values.size(), start + detail::kBlock);
        // Clears a limit that an earlier value ran into, when this column is outermost. In a
        // nested column the limit stays, the block run is passed over and the values below fail
        // with the limit's message.
        DepthGuard::next_value();
        if (block && !DepthGuard::exceeded()) {
            std::size_t k = 0;
            if (column_variable) bound[k++] = {column_variable, values.data() + start};
            for (const ColumnVariable& v : variables)
                bound[k++] = {v.variable, v.values.data() + start};
            // True means the whole block is done; false sends the same range through the loop
            // below, which writes each result anew and finds the exact faults.
            if (detail::run_block(code, values.data() + start, {bound, k}, end - start,
                                  results.data() + start)) {
                DepthGuard::charge_block(end - start, steps);
                continue;
            }
        }
        for (std::size_t i = start; i < end; ++i) {
            set(i);
            DepthGuard::next_value();
            DepthGuard::charge(steps);
            double value = 0;
            // Overflow here merely marks a failure: fault_text asks for the limit first, so the
            // overflow text does not reach the caller.
            const Fault f = DepthGuard::exceeded() ? Fault::Overflow
                                                   : detail::execute(code, arg, value, message);
            if (f == Fault::None && !DepthGuard::exceeded()) [[likely]] {
                results[i] = value;
                continue;
            }
            // A failed value becomes its own result and the column goes on. `out` keeps the index
            // and text of the first failure, so the callback has to get `error` before it is moved
            // there.
            results[i] = values[i];
            std::string error = detail::fault_text(f, message);
            if (fault) fault(i, error);
            if (out.failures++ == 0) {
                out.first_failure = i;
                out.error = std::move(error);
            }
            // Text left here would make the next program function call look failed, since
            // execute() takes a non-empty message as a failure.
            message.clear();
        }
    }
    // Leaves the variables at the last row's values whichever path ran the last block, so callers
    // find the same state after both.
    if (!values.empty()) set(values.size() - 1);
    return out;
}

// Every value fails; each gives itself as its result where there is room for it.
ColumnEvaluation column_refused(std::string error, std::span<const double> values,
                                std::span<double> results, const ColumnFault& fault = {}) {
    ColumnEvaluation out;
    out.failures = values.size();
    if (fault)
        for (std::size_t i = 0; i < values.size(); ++i)
            fault(i, error);
    out.error = std::move(error);
    // A result span that is too short is left untouched, so the refusal for a short result column
    // can come through here too.
    if (results.size() >= values.size()) std::copy(values.begin(), values.end(), results.begin());
    return out;
}

} // namespace

ColumnEvaluation Expression::evaluate_column(std::span<const double> values,
                                             std::span<double> results) const {
    return evaluate_column(values, results, {});
}

ColumnEvaluation Expression::evaluate_column(std::span<const double> values,
                                             std::span<double> results,
                                             std::span<const ColumnVariable> variables,
                                             const ColumnFault& fault) const {
    if (!ok()) return column_refused(error(), values, results, fault);
    if (program_->parameters != 1)
        return column_refused("Column evaluation needs an expression of one parameter", values,
                              results, fault);
    if (results.size() < values.size())
        return column_refused("Result column shorter than value column", values, results, fault);
    // run_column writes through v.variable and reads v.values at each index without checking, so
    // both are settled here before the first write.
    for (const ColumnVariable& v : variables)
        if (!v.variable || v.values.size() < values.size())
            return column_refused("Variable column shorter than value column", values, results,
                                  fault);
    // Storage of the single parameter: run_column rewrites it for each value and execute() reads
    // it as args[0].
    double arg = 0;
    return run_column(*program_, &arg, nullptr, values, results, variables, fault);
}

ColumnEvaluation Expression::evaluate_column(double& variable, std::span<const double> values,
                                             std::span<double> results) const {
    if (!ok()) return column_refused(error(), values, results);
    if (program_->parameters != 0)
        return column_refused("Column evaluation over a variable needs an expression without "
                              "parameters",
                              values, results);
    if (results.size() < values.size())
        return column_refused("Result column shorter than value column", values, results);
    // The null `arg` tells run_column to write to `variable` instead. The program does not read
    // it, as it was just checked to have no parameters.
    return run_column(*program_, nullptr, &variable, values, results, {}, {});
}

} // namespace zelk::expr
