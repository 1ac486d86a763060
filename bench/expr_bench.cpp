// Equation evaluation over a column of 10,000,000 values. Each benchmark runs its anchor in turn
// with it on the same values: the same formula written in C++ over the same column (the
// thermistor with one logarithm, cubed by multiplication). Counters: anchor_ms, ratio.
#include "paired.h"
#include "platform/expr/expr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace zelk::expr;

namespace {

// Sets the length of the input and of both output columns; the native loops index up to it without
// looking at the vectors' sizes.
constexpr std::size_t kValues = 10'000'000;
const char* const kLinear = "x*cg-co";
// The same coefficients are typed again in thermistor_native; change both together, or the ratio
// compares two different formulas.
const char* const kThermistor = "1/(1.129241E-3+2.341077E-4*LOG(x)+8.775468E-8*LOG(x)^3)-273.15";

// Counts (or resistances) spread over a realistic range, all positive.
const std::vector<double>& values() {
    // Built on the first call and shared by every benchmark. Each one calls values() before
    // paired(), so building the column stays out of the measured work.
    static const std::vector<double> v = [] {
        std::vector<double> out(kValues);
        // 7919 shares no factor with 64000, so the steps reach all 64000 values before repeating:
        // i = 0 gives 1000, i = 1 gives 8919, i = 9 gives 71271 % 64000 + 1000 = 8271. The top is
        // 64999.
        for (std::size_t i = 0; i < kValues; ++i)
            out[i] = 1000.0 + static_cast<double>((i * 7919) % 64000);
        return out;
    }();
    return v;
}

// The scope is given the addresses of this object's own members, so a copy's scope would still
// refer to the original's. Each benchmark declares it before the expression, so it is destroyed
// after it.
struct Context {
    double x = 0, cg = 1.0123, co = 4.5;
    Scope scope;
    Context() {
        scope.bind("x", &x);
        scope.bind("cg", &cg);
        scope.bind("co", &co);
    }
};

void finish(benchmark::State& state, const std::vector<double>& out) {
    benchmark::DoNotOptimize(out.data());
    // Counts one column per iteration; the anchor's pass over the same values is not added.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}

// The anchors: the formulas as C++ would be written by hand.
void linear_native(const std::vector<double>& in, std::vector<double>& out, double cg, double co) {
    for (std::size_t i = 0; i < kValues; ++i)
        out[i] = in[i] * cg - co;
    // No code reads the anchor's results, so this barrier makes the compiler treat memory as read.
    benchmark::ClobberMemory();
}
void thermistor_native(const std::vector<double>& in, std::vector<double>& out) {
    for (std::size_t i = 0; i < kValues; ++i) {
        const double l = std::log(in[i]);
        out[i] = 1 / (1.129241E-3 + 2.341077E-4 * l + 8.775468E-8 * (l * l * l)) - 273.15;
    }
    benchmark::ClobberMemory();
}

void BM_linear_column(benchmark::State& state) {
    Context c;
    const Expression e = Expression::compile(kLinear, c.scope, {"x"});
    const auto& in = values();
    // Separate outputs, allocated and zeroed before paired() starts, keep the two sides from
    // overwriting each other.
    std::vector<double> out(kValues), native(kValues);
    zelk::bench::paired(
        state, [&] { linear_native(in, native, c.cg, c.co); },
        [&] { benchmark::DoNotOptimize(e.evaluate_column(in, out).failures); });
    finish(state, out);
}

void BM_linear_column_variable(benchmark::State& state) {
    Context c;
    // Compiled without naming x as a column, so x stays an ordinary bound variable and
    // evaluate_column is passed c.x along with the input.
    const Expression e = Expression::compile(kLinear, c.scope);
    const auto& in = values();
    std::vector<double> out(kValues), native(kValues);
    zelk::bench::paired(
        state, [&] { linear_native(in, native, c.cg, c.co); },
        [&] { benchmark::DoNotOptimize(e.evaluate_column(c.x, in, out).failures); });
    finish(state, out);
}

// One evaluate() call per value, as a sample-by-sample conversion does.
void BM_linear_single(benchmark::State& state) {
    Context c;
    const Expression e = Expression::compile(kLinear, c.scope);
    const auto& in = values();
    std::vector<double> out(kValues), native(kValues);
    zelk::bench::paired(
        state, [&] { linear_native(in, native, c.cg, c.co); },
        [&] {
            for (std::size_t i = 0; i < kValues; ++i) {
                // evaluate() takes no arguments: the sample reaches the expression through the
                // address bound to x, so it must be stored first.
                c.x = in[i];
                out[i] = e.evaluate().value;
            }
            benchmark::ClobberMemory();
        });
    finish(state, out);
}

void BM_thermistor_column(benchmark::State& state) {
    Context c;
    // The formula uses x alone; cg and co are bound but play no part, which is why the anchor
    // takes neither.
    const Expression e = Expression::compile(kThermistor, c.scope, {"x"});
    const auto& in = values();
    std::vector<double> out(kValues), native(kValues);
    zelk::bench::paired(
        state, [&] { thermistor_native(in, native); },
        [&] { benchmark::DoNotOptimize(e.evaluate_column(in, out).failures); });
    finish(state, out);
}

void BM_thermistor_single(benchmark::State& state) {
    Context c;
    const Expression e = Expression::compile(kThermistor, c.scope);
    const auto& in = values();
    std::vector<double> out(kValues), native(kValues);
    zelk::bench::paired(
        state, [&] { thermistor_native(in, native); },
        [&] {
            for (std::size_t i = 0; i < kValues; ++i) {
                // Same hand-over through c.x as in the linear case, here with the logarithm worked
                // out for each call.
                c.x = in[i];
                out[i] = e.evaluate().value;
            }
            benchmark::ClobberMemory();
        });
    finish(state, out);
}

} // namespace

// With manual time the library reports the time set for each iteration instead of timing the whole
// loop, which also runs the anchor.
BENCHMARK(BM_linear_column)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_linear_column_variable)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_linear_single)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_thermistor_column)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_thermistor_single)->Unit(benchmark::kMillisecond)->UseManualTime();
