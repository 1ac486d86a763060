// Program functions, call-backs into the evaluator, the recursion cap, laziness, columns and
// typical probe equations.
#include "platform/expr/expr.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

using namespace zelk::expr;

// Counts allocations so a test can show that evaluation makes none.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The equation context as the program holds it, with custom1..custom3 evaluating their own
// texts on their own x.
struct Equations {
    double x = 0, a = 0, b = 0, co = 0, cg = 1, so = 0, sg = 1;
    Scope scope;
    std::array<Expression, 3> custom;
    int calls = 0;

    Equations() {
        scope.bind("x", &x);
        scope.bind("a", &a);
        scope.bind("b", &b);
        scope.bind("co", &co);
        scope.bind("cg", &cg);
        scope.bind("so", &so);
        scope.bind("sg", &sg);
        for (std::size_t i = 0; i < custom.size(); ++i) {
            scope.define("custom" + std::to_string(i + 1), 1,
                         [this, i](std::span<const double> args, std::string& error) {
                             ++calls;
                             const Evaluation r = custom[i].evaluate(args);
                             error = r.error;
                             return r.value;
                         });
        }
    }
    void set_custom(int n, const char* text) {
        custom[n - 1] = Expression::compile(text, scope, {"x"});
        ASSERT_TRUE(custom[n - 1].ok()) << custom[n - 1].error();
    }
    Evaluation run(const char* text) { return evaluate(text, scope); }
};

TEST(ExprFunctions, ProgramFunctionsGetTheirArgumentsInOrder) {
    Scope scope;
    double x = 4;
    scope.bind("x", &x);
    ASSERT_TRUE(scope.define("minus", 2,
                             [](std::span<const double> v, std::string&) { return v[0] - v[1]; }));
    ASSERT_TRUE(
        scope.define("seven", 0, [](std::span<const double>, std::string&) { return 7.0; }));
    EXPECT_EQ(evaluate("minus(10, x) * 2 + seven()", scope).value, 19);
    EXPECT_EQ(evaluate("x - minus(seven(), minus(x, 1))", scope).value, 0);
    EXPECT_EQ(evaluate("MAX(minus(1, 2), seven(), x)", scope).value, 7);
    EXPECT_EQ(Expression::compile("minus(1)", scope).error(),
              "Wrong number of arguments for minus (2 expected)");

    // A redefinition with the same arity reaches texts compiled before it.
    const Expression e = Expression::compile("seven()", scope);
    scope.define("SEVEN", 0, [](std::span<const double>, std::string&) { return 8.0; });
    EXPECT_EQ(e.evaluate().value, 8);
}

TEST(ExprFunctions, AFunctionFaultStopsTheEvaluationWithItsMessage) {
    Scope scope;
    scope.define("ktherm", 1, [](std::span<const double> v, std::string& error) {
        if (v[0] < -6.458) {
            error = "No thermocouple row for -7 mV";
            return 0.0;
        }
        return v[0] * 24.0;
    });
    scope.define("huge", 0, [](std::span<const double>, std::string&) { return HUGE_VAL; });
    EXPECT_EQ(evaluate("ktherm(1)+1", scope).value, 25);
    EXPECT_EQ(evaluate("ktherm(-7)+1", scope).error, "No thermocouple row for -7 mV");
    EXPECT_EQ(evaluate("1/huge()", scope).error, "Numeric overflow");
}

TEST(ExprFunctions, CustomEquationsSeeTheirOwnX) {
    Equations q;
    q.set_custom(1, "x*2+1");
    q.set_custom(2, "custom1(x)+x");
    q.x = 5;
    EXPECT_EQ(q.run("custom1(3) + x").value, 12);
    EXPECT_EQ(q.run("custom2(x)").value, 16);
    EXPECT_EQ(q.x, 5); // the shared x is untouched
    q.set_custom(3, "x");
    EXPECT_EQ(q.run("custom3(x*cg)").value, 5);
}

TEST(ExprFunctions, RecursionIsCappedWithAMessage) {
    Equations q;
    const std::string too_deep = "Equations call each other too deeply (more than 32 levels)";
    q.set_custom(1, "custom1(x+1)");
    EXPECT_EQ(q.run("custom1(0)").error, too_deep);
    EXPECT_LE(q.calls, kMaxCallDepth + 1);

    // Up to the cap recursion works: the outer text, then 31 nested levels.
    q.set_custom(2, "IIF(x <= 0, 0, custom2(x-1)+1)");
    EXPECT_EQ(q.run("custom2(30)").value, 30);
    EXPECT_EQ(q.run("custom2(31)").error, too_deep);
    EXPECT_EQ(q.run("custom2(3)").value, 3); // nothing left over from the failure

    // Nor within a column: only the value that recursed too deeply fails.
    const Expression column = Expression::compile("custom2(x)", q.scope, {"x"});
    const std::vector<double> in = {1, 40, 2};
    std::vector<double> out(3);
    const ColumnEvaluation c = column.evaluate_column(in, out);
    EXPECT_EQ(c.failures, 1u);
    EXPECT_EQ(c.first_failure, 1u);
    EXPECT_EQ(c.error, too_deep);
    EXPECT_EQ(out, in);

    // A fan-out within the depth is stopped by the number of nested evaluations.
    q.set_custom(3, "IIF(x <= 0, 1, custom3(x-1) + custom3(x-1))");
    EXPECT_EQ(q.run("custom3(10)").value, 1024);
    q.calls = 0;
    EXPECT_EQ(q.run("custom3(25)").error,
              "Equations call each other too often (more than 5000 times)");
    EXPECT_LE(q.calls, kMaxNestedEvaluations + kMaxCallDepth + 1);

    // Mutual recursion that fans out still ends quickly.
    q.set_custom(1, "custom2(x)+custom2(x)");
    q.set_custom(2, "custom1(x)*custom1(x)");
    q.calls = 0;
    EXPECT_EQ(q.run("custom1(1)").error, too_deep);
    EXPECT_LT(q.calls, 100);
}

TEST(ExprFunctions, AFunctionIgnoringTheInnerFaultCannotKeepRecursing) {
    Scope scope;
    Expression inner;
    int calls = 0;
    scope.define("f", 1, [&](std::span<const double> args, std::string&) {
        ++calls;
        return inner.evaluate(args).value; // drops the inner error
    });
    inner = Expression::compile("f(x)+f(x)", scope, {"x"});
    EXPECT_EQ(evaluate("f(1)", scope).error,
              "Equations call each other too deeply (more than 32 levels)");
    EXPECT_LT(calls, 200);
}

TEST(ExprFunctions, AnExceptionFromAFunctionPassesThroughAndLeavesNoState) {
    Equations q;
    q.scope.define("boom", 1, [](std::span<const double>, std::string&) -> double {
        throw std::runtime_error("abandon");
    });
    q.set_custom(1, "boom(x)");
    EXPECT_THROW(q.run("custom1(1)"), std::runtime_error);
    q.set_custom(2, "IIF(x <= 0, 0, custom2(x-1)+1)");
    EXPECT_EQ(q.run("custom2(30)").value, 30); // the depth count was restored
}

TEST(ExprFunctions, OnlyTheChosenBranchAndNeededOperandsRun) {
    Scope scope;
    double x = 1;
    int left = 0, right = 0;
    scope.bind("x", &x);
    scope.define("left", 0, [&](std::span<const double>, std::string&) { return ++left; });
    scope.define("right", 0, [&](std::span<const double>, std::string&) { return ++right; });
    const Expression pick = Expression::compile("IIF(x > 0, left(), right())", scope);
    EXPECT_EQ(pick.evaluate().value, 1);
    x = -1;
    EXPECT_EQ(pick.evaluate().value, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    EXPECT_TRUE(evaluate("IIF(x > 0 .AND. left() > 0, 1, 0)", scope).ok());
    EXPECT_TRUE(evaluate("IIF(x < 0 .OR. right() > 0, 1, 0)", scope).ok());
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(evaluate("IIF(x > 0, LOG(x), LOG(-x))", scope).value, 0);
    EXPECT_EQ(evaluate("IIF(x > 0 .AND. LOG(x) > 1, 1, 2)", scope).value, 2);
}

TEST(ExprFunctions, ArgumentsAreCheckedAgainstTheParameters) {
    Scope scope;
    double x = 100;
    scope.bind("x", &x);
    const Expression e = Expression::compile("x*2 + y", scope, {"x", "y"});
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_EQ(e.parameter_count(), 2);
    const double args[] = {3, 4};
    EXPECT_EQ(e.evaluate(args).value, 10); // the parameter hides the variable
    EXPECT_EQ(e.evaluate().error, "Wrong number of values: 2 expected, 0 given");
}

TEST(ExprFunctions, ColumnsEvaluateInOneCallAndKeepFailedValues) {
    Equations q;
    q.cg = 2;
    q.co = 1;
    const Expression linear = Expression::compile("x*cg-co", q.scope, {"x"});
    const std::vector<double> in = {0, 1, 2.5, -3};
    std::vector<double> out(in.size());
    const ColumnEvaluation r = linear.evaluate_column(in, out);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(out, (std::vector<double>{-1, 1, 4, -7}));

    const Expression logs = Expression::compile("LOG(x)", q.scope, {"x"});
    const std::vector<double> mixed = {1, -1, std::exp(1.0), 0};
    const ColumnEvaluation f = logs.evaluate_column(mixed, out);
    EXPECT_EQ(f.failures, 2u);
    EXPECT_EQ(f.first_failure, 1u);
    EXPECT_EQ(f.error, "LOG of zero or a negative number");
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -1); // as x keeps its value after a faulty equation
    EXPECT_DOUBLE_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0);

    // Over the shared variable, which holds the last value afterwards.
    const Expression shared = Expression::compile("x*cg-co", q.scope);
    EXPECT_TRUE(shared.evaluate_column(q.x, in, out).ok());
    EXPECT_EQ(out, (std::vector<double>{-1, 1, 4, -7}));
    EXPECT_EQ(q.x, -3);

    // A custom function inside a column still nests correctly.
    q.set_custom(1, "x+100");
    const Expression nested = Expression::compile("custom1(x)", q.scope, {"x"});
    EXPECT_TRUE(nested.evaluate_column(in, out).ok());
    EXPECT_EQ(out, (std::vector<double>{100, 101, 102.5, 97}));

    std::vector<double> in_place = in; // results may overwrite the values
    EXPECT_TRUE(linear.evaluate_column(in_place, in_place).ok());
    EXPECT_EQ(in_place, (std::vector<double>{-1, 1, 4, -7}));

    std::vector<double> shorter(2);
    EXPECT_EQ(linear.evaluate_column(in, shorter).error, "Result column shorter than value column");
    EXPECT_EQ(shared.evaluate_column(in, out).error,
              "Column evaluation needs an expression of one parameter");
}

// Long columns run a block at a time; they must give exactly what one evaluation per value
// gives, faults included, into a column of their own or in place, whatever the inputs hold
// (infinities and NaN among them).
TEST(ExprFunctions, LongColumnsMatchValueByValueEvaluation) {
    Equations q;
    q.cg = 1.25;
    q.co = -3;
    std::vector<double> in(1000);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = (static_cast<double>(i) - 300) / 7;
    in[130] = 0; // faults in the middle of a block
    in[131] = 1E300;
    in[600] = std::numeric_limits<double>::quiet_NaN();
    in[729] = std::numeric_limits<double>::infinity();
    in[730] = -std::numeric_limits<double>::infinity();
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    for (const char* text :
         {"x*cg-co", "1/(1.129241E-3+2.341077E-4*LOG(x)+8.775468E-8*LOG(x)^3)-273.15",
          "ROUND(x, 1) + MOD(x, 3) - INT(x) * SIGN(x)", "MAX(x, co, 2) - MIN(x*x, 5, cg)",
          "SQRT(x) + 1/x", "x*x*1E300", "IIF(x > 0, LOG(x), x)", "(x > 1) = (co < 0)",
          "ATN2(x, cg) + ASIN(x/200) + EXP(-x)", "x", "co", "7", "-x", "x > cg",
          "MIN(x, 3)", "MAX(cg, x)", "1/x - 1/x", "co - x", "cg + 1/(x*0+1)", "x + x*cg"}) {
        const Expression by_parameter = Expression::compile(text, q.scope, {"x"});
        const Expression by_variable = Expression::compile(text, q.scope);
        ASSERT_TRUE(by_parameter.ok() && by_variable.ok()) << text;
        std::vector<double> expected(in.size()), got(in.size()), got_variable(in.size());
        std::size_t failures = 0, first = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double arg[] = {in[i]};
            const Evaluation r = by_parameter.evaluate(arg);
            expected[i] = r.ok() ? r.value : in[i];
            if (!r.ok() && failures++ == 0) first = i;
        }
        const ColumnEvaluation c = by_parameter.evaluate_column(in, got);
        const ColumnEvaluation v = by_variable.evaluate_column(q.x, in, got_variable);
        std::vector<double> in_place = in;
        const ColumnEvaluation p = by_parameter.evaluate_column(in_place, in_place);
        for (const ColumnEvaluation* e : {&c, &v, &p}) {
            EXPECT_EQ(e->failures, failures) << text;
            if (failures) EXPECT_EQ(e->first_failure, first) << text;
        }
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_TRUE(same(got[i], expected[i])) << text << " at " << i;
            ASSERT_TRUE(same(got_variable[i], expected[i])) << text << " at " << i;
            ASSERT_TRUE(same(in_place[i], expected[i])) << text << " at " << i;
        }
    }
}

// Variables that take a value of their own per index (compensation inputs): a block program
// reads them as columns, a program calling a function sees them set; every fault is told.
TEST(ExprFunctions, ColumnVariablesTakeTheirOwnValuePerIndex) {
    Equations q;
    q.set_custom(1, "x+a");
    std::vector<double> in(300), as(300), bs(300);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = double(i) - 20;
        as[i] = std::cos(double(i));
        bs[i] = double(i % 7) - 3;
    }
    const ColumnVariable vars[] = {{&q.a, as}, {&q.b, bs}};
    for (const char* text : {"x*a-b", "LOG(x)+a/b", "custom1(x)*b", "IIF(b > 0, x/a, x-b)"}) {
        const Expression e = Expression::compile(text, q.scope, {"x"});
        std::vector<double> got(in.size());
        std::vector<std::pair<std::size_t, std::string>> told;
        const ColumnEvaluation c =
            e.evaluate_column(in, got, vars, [&](std::size_t i, const std::string& error) {
                told.emplace_back(i, error);
            });
        std::vector<std::pair<std::size_t, std::string>> expected;
        for (std::size_t i = 0; i < in.size(); ++i) {
            q.a = as[i];
            q.b = bs[i];
            const double arg[] = {in[i]};
            const Evaluation r = e.evaluate(arg);
            ASSERT_EQ(got[i], r.ok() ? r.value : in[i]) << text << " at " << i;
            if (!r.ok()) expected.emplace_back(i, r.error);
        }
        EXPECT_EQ(told, expected) << text;
        EXPECT_EQ(c.failures, expected.size()) << text;
        EXPECT_EQ(q.a, as.back());
    }
}

// A column gives each value what one evaluation of it gives, also after a value of the same
// column ran out of its budget: the texts call themselves with x of their own, like a custom
// equation that calls itself (`swallow` drops the inner fault).
TEST(ExprFunctions, EveryValueOfAColumnIsEvaluatedOnItsOwn) {
    Scope scope;
    double x = 0, a = 0;
    scope.bind("x", &x);
    scope.bind("a", &a);
    Expression inner;
    long calls = 0;
    scope.define("self", 1, [&](std::span<const double> args, std::string& error) {
        ++calls;
        const Evaluation r = inner.evaluate(args);
        if (!r.ok()) error = r.error;
        return r.value;
    });
    scope.define("swallow", 1, [&](std::span<const double> args, std::string&) {
        ++calls;
        return inner.evaluate(args).value;
    });
    const std::vector<double> values = {0, 1, -1, 1e-300, 7, -1e300, 0.5, 20, 40, -2};
    for (const char* text : {
             "IIF(x <= 0, 1, swallow(x-1) + swallow(x-1)-1 + self(x-1/5))", // runs out of work
             "IIF(x <= 0, 1, self(x-1) + self(x-1))", // too often at 20, too deep at 40
             "IIF(x <= 0, x, self(x-1) + 1)",         // too deep at 40 only
             "IIF(x < 1, LOG(x), self(x/2))",         // faults for 0 and below
             "IIF(x > 5, swallow(x+1), x*2)",         // swallows its own runaway
             "x*a + 1",                               // runs a block at a time
         }) {
        inner = Expression::compile(text, scope, {"x"});
        const Expression over_variable = Expression::compile(text, scope);
        ASSERT_TRUE(inner.ok() && over_variable.ok()) << text;
        std::vector<double> expected(values.size()), got(values.size()),
            got_variable(values.size());
        std::size_t failures = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            x = values[i];
            const Evaluation r = over_variable.evaluate();
            expected[i] = r.ok() ? r.value : values[i];
            failures += r.ok() ? 0 : 1;
        }
        calls = 0;
        const ColumnEvaluation c = inner.evaluate_column(values, got);
        const ColumnEvaluation v = over_variable.evaluate_column(x, values, got_variable);
        EXPECT_EQ(c.failures, failures) << text;
        EXPECT_EQ(v.failures, failures) << text;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(got[i], expected[i]) << text << " at " << values[i];
            EXPECT_EQ(got_variable[i], expected[i]) << text << " at " << values[i];
        }
        // The budget bounds the work of every value.
        EXPECT_LE(calls, long(values.size()) * (kMaxNestedEvaluations + kMaxCallDepth + 1)) << text;
    }
    // The reproducer's runaway value, then one that returns at once.
    inner = Expression::compile("IIF(x <= 0, 1, swallow(x-1) + swallow(x-1)-1 + self(x-1/5))",
                                scope, {"x"});
    const std::vector<double> runaway_first = {7, -1e300};
    std::vector<double> out(2);
    const ColumnEvaluation r = inner.evaluate_column(runaway_first, out);
    EXPECT_EQ(r.failures, 1u);
    EXPECT_EQ(r.first_failure, 0u);
    EXPECT_EQ(out, (std::vector<double>{7, 1}));
}

TEST(ExprFunctions, TypicalProbeEquationsGivePlausibleValues) {
    Equations q;
    // Calibrated count: uncalibrated x cg - co is the actual value.
    q.cg = 1.0123;
    q.co = 4.5;
    q.x = 32000;
    EXPECT_DOUBLE_EQ(q.run("x*cg-co").value, 32000 * 1.0123 - 4.5);

    // Steinhart-Hart thermistor: 10 kOhm is 25 degrees C, the resistance falls as it warms.
    const char* thermistor = "1/(1.129241E-3+2.341077E-4*LOG(x)+8.775468E-8*LOG(x)^3)-273.15";
    const Expression t = Expression::compile(thermistor, q.scope, {"x"});
    ASSERT_TRUE(t.ok()) << t.error();
    for (double r : {1000.0, 10000.0, 32650.0, 100000.0}) {
        const double arg[] = {r};
        const double native =
            1 / (1.129241E-3 + 2.341077E-4 * std::log(r) + 8.775468E-8 * std::pow(std::log(r), 3)) -
            273.15;
        EXPECT_NEAR(t.evaluate(arg).value, native, 1e-12) << r;
    }
    const double ten_k[] = {10000};
    EXPECT_NEAR(t.evaluate(ten_k).value, 25.0, 0.01);
    const double hot[] = {1000};
    EXPECT_GT(t.evaluate(hot).value, 60);

    // Humidity over supply ratio with temperature compensation through a.
    q.x = 30000;
    q.a = 25;
    const Evaluation h = q.run("((x/65535-0.16)/0.0062)/(1.0546-0.00216*a)");
    ASSERT_TRUE(h.ok()) << h.error;
    EXPECT_NEAR(h.value, ((30000 / 65535.0 - 0.16) / 0.0062) / (1.0546 - 0.00216 * 25), 1e-9);
    EXPECT_NEAR(h.value, 48, 1);

    // Thermocouple: millivolts from the count plus cold-junction compensation.
    q.scope.define("k3therm", 1, [](std::span<const double> v, std::string&) {
        return v[0] * 24.4; // a straight stand-in for the table lookup
    });
    q.x = 1000;
    q.cg = 0.001;
    q.co = 0;
    q.a = 21.5;
    EXPECT_DOUBLE_EQ(q.run("k3therm(x*cg-co)+a").value, 24.4 + 21.5);
}

TEST(ExprFunctions, EvaluationAllocatesNothing) {
    Equations q;
    q.set_custom(1, "x*cg-co");
    const Expression probe = Expression::compile(
        "IIF(x > 0, 1/(1.129241E-3+2.341077E-4*LOG(x))-273.15, custom1(x))", q.scope);
    const Expression column = Expression::compile("x*cg-co", q.scope, {"x"});
    std::vector<double> in(1000, 5.0), out(1000);
    const long before = allocations;
    double sum = 0;
    for (int i = -500; i < 500; ++i) {
        q.x = i;
        sum += probe.evaluate().value;
    }
    EXPECT_TRUE(column.evaluate_column(in, out).ok());
    EXPECT_TRUE(probe.evaluate_column(q.x, in, out).ok());
    EXPECT_EQ(allocations - before, 0);
    EXPECT_NE(sum, 0);
}

// The work an evaluation may do is bounded, not only its depth: a text that fans out within the
// depth faults within milliseconds, alone or over a column, and ordinary texts never notice.
TEST(ExprFunctions, EveryEvaluationHasABudgetOfSteps) {
    using Clock = std::chrono::steady_clock;
    const auto within_a_second = [](Clock::time_point since) {
        return Clock::now() - since < std::chrono::seconds(1);
    };
    const std::string too_often = "Equations call each other too often (more than 5000 times)";
    const std::string too_long = "Equations take too many steps (more than 100000)";
    Equations q;
    q.set_custom(1, "IIF(x <- 8, 1, custom1(x-1) + custom1(x-1) - custom1(x-0.5))");
    auto start = Clock::now();
    EXPECT_EQ(q.run("custom1(0)").error, too_often);
    EXPECT_TRUE(within_a_second(start));

    // A long text that fans out runs out of steps long before the nested evaluations run out.
    std::string sum = "x";
    for (int k = 0; k < 500; ++k)
        sum += "+x*" + std::to_string(k);
    q.set_custom(2, ("IIF(x <- 8, 1, custom2(x-1) + custom2(x-1) + " + sum + ")").c_str());
    q.calls = 0;
    start = Clock::now();
    EXPECT_TRUE(q.run("custom2(-5)").ok()); // a few levels stay well within the budget
    EXPECT_EQ(q.run("custom2(10)").error, too_long);
    EXPECT_LT(q.calls, kMaxSteps / 500);
    EXPECT_TRUE(within_a_second(start));

    // Over a column every runaway value fails on its own, each within its budget, and a value
    // after them still gets its result.
    const Expression column = Expression::compile("custom1(x)", q.scope, {"x"});
    std::vector<double> in(200, 0.0);
    in[0] = -9; // returns at once
    in[199] = -12;
    std::vector<double> out(in.size());
    q.calls = 0;
    start = Clock::now();
    const ColumnEvaluation c = column.evaluate_column(in, out);
    EXPECT_TRUE(within_a_second(start));
    EXPECT_EQ(c.failures, in.size() - 2);
    EXPECT_EQ(c.first_failure, 1u);
    EXPECT_EQ(c.error, too_often);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[198], 0);
    EXPECT_EQ(out[199], 1);
    EXPECT_LE(q.calls, long(in.size()) * (kMaxNestedEvaluations + kMaxCallDepth + 1));
    EXPECT_EQ(q.run("custom1(-10)").value, 1); // nothing left over from the failure

    // Ordinary texts: a probe polynomial, customs calling each other, a deep but narrow chain.
    q.set_custom(3, "IIF(x <= 0, 0, custom3(x-1)+1)");
    EXPECT_EQ(q.run("custom3(30)").value, 30);
    q.set_custom(1, "x*2+1");
    q.set_custom(2, "custom1(x)*custom1(x)+custom1(x-1)");
    EXPECT_EQ(q.run("custom2(3)").value, 54);
    q.x = 2;
    EXPECT_NEAR(q.run("1.2+3.4*x-0.5*x^2+0.01*x^3+LOG(x+1)").value,
                1.2 + 6.8 - 2 + 0.08 + std::log(3), 1e-12);

    // Texts as long as their fields hold: a probe equation calling a custom equation twelve
    // times, which calls another one twice.
    std::string poly = "x";
    while (poly.size() < 230)
        poly += "+" + std::to_string(poly.size() % 7) + "*x";
    q.set_custom(2, poly.c_str());
    q.set_custom(1, ("custom2(x)-custom2(x+1)+" + poly).c_str());
    std::string probe = "custom1(x)";
    for (int k = 1; k < 12; ++k)
        probe += "+custom1(x+" + std::to_string(k) + ")";
    EXPECT_TRUE(q.run(probe.c_str()).ok());
}

} // namespace
