// Column evaluation a block at a time: each instruction runs over a block of values in a tight
// loop, so the dispatch cost is shared by the whole block. Any value that is not finite (which
// every fault of these instructions produces, LOG(0) and 1/0 included) sends the block back to
// the value-by-value machine, which reports the exact faults.
#include "platform/expr/numeric.h"
#include "platform/expr/program.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace zelk::expr::detail {
namespace {

enum class Kind { K, V, A };

struct Source {
    const double* column = nullptr; // the column values, or
    double value = 0;               // one value for the whole block
};

// t[i] = f(t[i], i) over the block; false when any result is not finite. `t` is written only
// here, which lets the compiler vectorise the loop without overlap checks. v - v is +0 (no bit
// set) for a finite v and NaN otherwise: a test that vectorises where a comparison does not.
template <typename F> bool update(double* __restrict t, std::size_t n, F f) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = f(t[i], i);
        t[i] = v;
        bits |= std::bit_cast<std::uint64_t>(v - v);
    }
    return bits == 0;
}

template <typename F> bool with_source(double* t, std::size_t n, Source s, F f) {
    if (s.column) {
        const double* c = s.column;
        return update(t, n, [&](double a, std::size_t i) { return f(a, c[i]); });
    }
    const double v = s.value;
    return update(t, n, [&](double a, std::size_t) { return f(a, v); });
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
    int sp = 0;
    double* t = slots[0];

    auto source = [&](const Instruction& in, Kind kind) {
        Source s;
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
    // The value below the top, which a binary operator combines with the top and keeps.
    auto binary = [&](auto f) {
        double* left = slots[sp - 1];
        const double* right = t;
        const bool ok = update(left, n, [&](double a, std::size_t i) { return f(a, right[i]); });
        --sp;
        t = left;
        return ok;
    };
    auto unary = [&](auto f) { return update(t, n, [&](double a, std::size_t) { return f(a); }); };
    auto truth = [](bool b) { return b ? 1.0 : 0.0; };

    for (;; ++pc) {
        bool ok = true;
        switch (pc->op) {
        case Op::End:
            for (std::size_t i = 0; i < n; ++i)
                results[i] = t[i];
            return true;

        case Op::PushK:
        case Op::PushV:
        case Op::PushA: {
            const Source s = source(*pc, pc->op == Op::PushK   ? Kind::K
                                         : pc->op == Op::PushV ? Kind::V
                                                               : Kind::A);
            t = slots[++sp];
            const double* c = s.column;
            const double v = s.value;
            ok = c ? update(t, n, [c](double, std::size_t i) { return c[i]; })
                   : update(t, n, [v](double, std::size_t) { return v; });
            break;
        }

#define ZELK_WITH(OP, KIND, EXPR)                                                                  \
    case Op::OP:                                                                                   \
        ok = with_source(t, n, source(*pc, Kind::KIND), [](double a, double b) { return EXPR; });  \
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
            for (int k = 1; k < pc->n; ++k)
                binary([](double a, double b) { return a < b ? a : b; });
            break;
        case Op::Max:
            for (int k = 1; k < pc->n; ++k)
                binary([](double a, double b) { return a > b ? a : b; });
            break;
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
