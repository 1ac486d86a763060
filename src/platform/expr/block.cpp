// Column evaluation a block at a time: each instruction runs over a block of values in a tight
// loop, so the dispatch cost is shared by the whole block. Any value that is not finite (which
// every fault of these instructions produces, LOG(0) and 1/0 included) sends the block back to
// the value-by-value machine, which reports the exact faults.
#include "platform/expr/numeric.h"
#include "platform/expr/program.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zelk::expr::detail {
namespace {

enum class Kind { K, V, A };

// A value of the block's stack: a column (a slot of the stack, the parameter or a bound
// column) or one value for the whole block. A pushed column is read where it lies instead of
// being copied into a slot first; its values are checked when an instruction reads them.
struct Operand {
    const double* column = nullptr;
    double value = 0;
    bool unchecked = false; // a pushed column whose values nobody has looked at yet
};

struct Column {
    const double* p;
    double operator[](std::size_t i) const { return p[i]; }
};
struct Constant {
    double v;
    double operator[](std::size_t) const { return v; }
};

// v - v is +0 (no bit set) for a finite v and NaN otherwise: a test that vectorises where a
// comparison does not.
inline std::uint64_t not_finite_bits(double v) {
    return std::bit_cast<std::uint64_t>(v - v);
}

// to[i] = f(l[i], r[i]) over the block, or f(to[i], r[i]) in place; false when any result (or
// a value read, when asked) is not finite. `to` is written only here, which lets the compiler
// vectorise the loop without overlap checks.
template <bool InPlace, bool CheckLeft, bool CheckRight, typename L, typename R, typename F>
bool combine(double* __restrict to, std::size_t n, L l, R r, F f) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = InPlace ? to[i] : l[i];
        const double v = f(a, r[i]);
        to[i] = v;
        bits |= not_finite_bits(v);
        if constexpr (CheckLeft) bits |= not_finite_bits(a);
        if constexpr (CheckRight) bits |= not_finite_bits(r[i]);
    }
    return bits == 0;
}

// to = f(left, right) over the block, in place when `to` is the left column.
template <typename F>
bool apply(double* to, std::size_t n, const Operand& left, const Operand& right, F f) {
    const auto run = [&](auto in_place, auto l, bool check_left) {
        constexpr bool kInPlace = decltype(in_place)::value;
        const auto with = [&](auto r, bool check_right) {
            if (check_left)
                return check_right ? combine<kInPlace, true, true>(to, n, l, r, f)
                                   : combine<kInPlace, true, false>(to, n, l, r, f);
            return check_right ? combine<kInPlace, false, true>(to, n, l, r, f)
                               : combine<kInPlace, false, false>(to, n, l, r, f);
        };
        return right.column ? with(Column{right.column}, right.unchecked)
                            : with(Constant{right.value}, false);
    };
    if (left.column == to) return run(std::true_type{}, Constant{0}, false);
    if (!left.column) return run(std::false_type{}, Constant{left.value}, false);
    return run(std::false_type{}, Column{left.column}, left.unchecked);
}

} // namespace

bool block_eligible(const Program& program) {
    if (program.max_depth > kBlockDepth || program.parameters > 1) return false;
    for (const Instruction& i : program.code) {
        switch (i.op) {
        case Op::Jump:
        case Op::JumpIfFalse:
        case Op::AndJump:
        case Op::OrJump:
        case Op::Call:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool run_block(const Instruction* pc, const double* column, std::span<const BlockColumn> bound,
               std::size_t n, double* results) {
    double slots[kBlockDepth + 1][kBlock];
    Operand stack[kBlockDepth + 1];
    int sp = 0;
    // The last instruction stores straight into the results, unless they overlap a column the
    // block reads (a column evaluated in place).
    const auto overlaps = [&](const double* c) { return c < results + n && results < c + n; };
    bool results_apart = !overlaps(column);
    for (const BlockColumn& b : bound)
        results_apart = results_apart && !overlaps(b.values);

    auto source = [&](const Instruction& in, Kind kind) {
        Operand s;
        if (kind == Kind::K) {
            s.value = in.k;
        } else if (kind == Kind::A) {
            s.column = column;
        } else {
            for (const BlockColumn& b : bound)
                if (in.p == b.variable) s.column = b.values;
            if (!s.column) s.value = *in.p;
        }
        return s;
    };
    bool last = false; // the instruction is the program's last before End
    auto target = [&](int at) { return last && results_apart ? results : slots[at]; };
    // The value below the top, which a binary operator combines with the top and keeps.
    auto binary = [&](auto f) {
        double* to = target(sp - 1);
        const bool ok = apply(to, n, stack[sp - 1], stack[sp], f);
        stack[--sp] = {to};
        return ok;
    };
    // The top combined with an operand of the instruction, or alone.
    auto with_operand = [&](const Operand& operand, auto f) {
        double* to = target(sp);
        const bool ok = apply(to, n, stack[sp], operand, f);
        stack[sp] = {to};
        return ok;
    };
    auto with_source = [&](Kind kind, auto f) { return with_operand(source(*pc, kind), f); };
    auto unary = [&](auto f) {
        return with_operand(Operand{}, [f](double a, double) { return f(a); });
    };
    auto truth = [](bool b) { return b ? 1.0 : 0.0; };

    for (;; ++pc) {
        bool ok = true;
        last = pc->op != Op::End && pc[1].op == Op::End; // End is the code's last instruction
        switch (pc->op) {
        case Op::End: {
            const Operand& top = stack[sp];
            if (!top.column) {
                for (std::size_t i = 0; i < n; ++i)
                    results[i] = top.value;
                return true;
            }
            if (top.column != results) std::memmove(results, top.column, n * sizeof(double));
            std::uint64_t bits = 0;
            if (top.unchecked)
                for (std::size_t i = 0; i < n; ++i)
                    bits |= not_finite_bits(results[i]);
            return bits == 0;
        }

        case Op::PushK:
        case Op::PushV:
        case Op::PushA: {
            Operand s = source(*pc, pc->op == Op::PushK   ? Kind::K
                                    : pc->op == Op::PushV ? Kind::V
                                                          : Kind::A);
            if (s.column)
                s.unchecked = true;
            else if (not_finite_bits(s.value))
                return false;
            stack[++sp] = s;
            break;
        }

#define ZELK_WITH(OP, KIND, EXPR)                                                                  \
    case Op::OP:                                                                                   \
        ok = with_source(Kind::KIND, [](double a, double b) { return EXPR; });                     \
        break;
#define ZELK_WITH3(NAME, EXPR)                                                                     \
    ZELK_WITH(NAME##K, K, EXPR) ZELK_WITH(NAME##V, V, EXPR) ZELK_WITH(NAME##A, A, EXPR)
            ZELK_WITH3(Add, a + b)
            ZELK_WITH3(Sub, a - b)
            ZELK_WITH3(Rsub, b - a)
            ZELK_WITH3(Mul, a * b)
            ZELK_WITH3(Div, a / b)
            ZELK_WITH3(Rdiv, b / a)
#undef ZELK_WITH3
#undef ZELK_WITH

        case Op::Add:
            ok = binary([](double a, double b) { return a + b; });
            break;
        case Op::Sub:
            ok = binary([](double a, double b) { return a - b; });
            break;
        case Op::Mul:
            ok = binary([](double a, double b) { return a * b; });
            break;
        case Op::Div:
            ok = binary([](double a, double b) { return a / b; });
            break;
        case Op::Mod:
            ok = binary([](double a, double b) { return xbase_mod(a, b); });
            break;
        case Op::Pow:
            ok = binary([](double a, double b) { return std::pow(a, b); });
            break;
        case Op::PowK: {
            const double k = pc->k;
            ok = unary([k](double a) { return std::pow(a, k); });
            break;
        }
        case Op::Square:
            ok = unary([](double a) { return a * a; });
            break;
        case Op::Neg:
            ok = unary([](double a) { return -a; });
            break;

        case Op::Eq:
            ok = binary([&](double a, double b) { return truth(a == b); });
            break;
        case Op::Ne:
            ok = binary([&](double a, double b) { return truth(a != b); });
            break;
        case Op::Lt:
            ok = binary([&](double a, double b) { return truth(a < b); });
            break;
        case Op::Le:
            ok = binary([&](double a, double b) { return truth(a <= b); });
            break;
        case Op::Gt:
            ok = binary([&](double a, double b) { return truth(a > b); });
            break;
        case Op::Ge:
            ok = binary([&](double a, double b) { return truth(a >= b); });
            break;
        case Op::Not:
            ok = unary([&](double a) { return truth(a == 0); });
            break;

        case Op::Abs:
            ok = unary([](double a) { return std::fabs(a); });
            break;
        case Op::Int:
            ok = unary([](double a) { return std::trunc(a); });
            break;
        case Op::Round:
            ok = binary([](double a, double b) { return xbase_round(a, b); });
            break;
        case Op::Sqrt:
            ok = unary([](double a) { return std::sqrt(a); });
            break;
        case Op::Exp:
            ok = unary([](double a) { return std::exp(a); });
            break;
        case Op::Log:
            ok = unary([](double a) { return std::log(a); });
            break;
        case Op::Log10:
            ok = unary([](double a) { return std::log10(a); });
            break;
        case Op::Sin:
            ok = unary([](double a) { return std::sin(a); });
            break;
        case Op::Cos:
            ok = unary([](double a) { return std::cos(a); });
            break;
        case Op::Tan:
            ok = unary([](double a) { return std::tan(a); });
            break;
        case Op::Asin:
            ok = unary([](double a) { return std::asin(a); });
            break;
        case Op::Acos:
            ok = unary([](double a) { return std::acos(a); });
            break;
        case Op::Atan:
            ok = unary([](double a) { return std::atan(a); });
            break;
        case Op::Atn2:
            ok = binary([](double a, double b) { return std::atan2(a, b); });
            break;
        case Op::Min:
        case Op::Max: {
            const bool ends = last;
            for (int k = 1; k < pc->n; ++k) {
                last = ends && k + 1 == pc->n;
                ok = (pc->op == Op::Min ? binary([](double a, double b) { return a < b ? a : b; })
                                        : binary([](double a, double b) { return a > b ? a : b; })) &&
                     ok;
            }
            break;
        }
        case Op::Sign:
            ok = unary([](double a) { return a > 0 ? 1.0 : (a < 0 ? -1.0 : 0.0); });
            break;
        case Op::Ceiling:
            ok = unary([](double a) { return std::ceil(a); });
            break;
        case Op::Floor:
            ok = unary([](double a) { return std::floor(a); });
            break;

        case Op::Jump:
        case Op::JumpIfFalse:
        case Op::AndJump:
        case Op::OrJump:
        case Op::Call:
            return false; // not eligible
        }
        if (!ok) return false;
    }
}

} // namespace zelk::expr::detail
