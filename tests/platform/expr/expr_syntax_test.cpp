// Values of texts: numbers, precedence, xBase quirks, logical operators and built-in functions.
#include "platform/expr/expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zelk::expr;

namespace {

// Evaluates short formula texts against a few bound variables and checks the values, instruction
// counts and error texts that come back. Most tests hand a table of texts and expected values to
// one helper, which runs the whole table in one new scope. The last three keep a compiled
// expression and change the variables between evaluations. The scope is given the addresses of the
// struct's own doubles, so a context has to outlive the expressions compiled from it.
struct Context {
    // The tables below are worked out from these values: a-x*b is 3-2*(-4) = 11, so changing a
    // default breaks expectations far from here.
    double x = 2, a = 3, b = -4, co = 1, cg = 2;
    Scope scope;
    Context() {
        scope.bind("x", &x);
        scope.bind("a", &a);
        scope.bind("b", &b);
        scope.bind("co", &co);
        scope.bind("cg", &cg);
    }
};

struct Case {
    const char* text;
    double value;
};

// A text that fails to evaluate ends this table only, because a fatal assertion returns from the
// helper and not from the calling test. A wrong value is reported and the loop goes on.
void expect_values(std::initializer_list<Case> cases) {
    Context c;
    for (const Case& k : cases) {
        const Evaluation r = evaluate(k.text, c.scope);
        ASSERT_TRUE(r.ok()) << k.text << ": " << r.error;
        // The tolerance is absolute up to 1 and relative above it: 1e-12 for an expected 0, 1.5e-9
        // for 1500.
        EXPECT_NEAR(r.value, k.value, 1e-12 * std::max(1.0, std::fabs(k.value))) << k.text;
    }
}

TEST(ExprSyntax, NumbersAndWhitespace) {
    // An exponent too small for a double gives 0, not an error, and line ends count as blanks
    // between tokens.
    expect_values({{"12", 12},
                   {".5", 0.5},
                   {"1.5E-3", 0.0015},
                   {"1.5e+3", 1500},
                   {"2E2", 200},
                   {"3.", 3},
                   {"1e-999", 0},
                   {" \t 1 +\r\n2 ", 3},
                   {"( 1 )", 1}});
}

TEST(ExprSyntax, ArithmeticPrecedenceAndAssociativity) {
    // Powers group from the right: 2^3^2 is 2^9 = 512, where grouping from the left would give 64.
    // Unary minus is weaker than a power but stronger than %, so -2^2 is -4 while -7%3 is (-7)%3 =
    // 2.
    expect_values({{"1+2*3", 7},   {"(1+2)*3", 9},     {"10-4-3", 3},   {"24/4/2", 3},
                   {"2^3^2", 512}, {"2**3", 8},        {"2**3^2", 512}, {"-2^2", -4},
                   {"(-2)^2", 4},  {"2^-1", 0.5},      {"-x^2", -4},    {"2*-3", -6},
                   {"--x", 2},     {"+x", 2},          {"7%3", 1},      {"-7%3", 2},
                   {"2*3%4", 2},   {"1-2+3*4/2^2", 2}, {"x*cg-co", 3},  {"a-x*b", 11},
                   {"x-(a-b)", -5}});
}

TEST(ExprSyntax, NamesAreCaseInsensitiveAndTakeTheMemoryPrefix) {
    // The m. prefix leads to the same variable as the bare name, so M.X*m.cg is 2*2 = 4.
    expect_values({{"X*CG-Co", 3},
                   {"m.x+1", 3},
                   {"M.X*m.cg", 4},
                   {"Abs(b)", 4},
                   {"aBs(b)", 4},
                   {"CEIL(2.1)", 3}, // four-letter abbreviation of CEILING
                   {"ROUN(2.5, 0)", 3},
                   {"sqrt (16)", 4}});
}

TEST(ExprSyntax, ComparisonsAndLogicalOperators) {
    // IIF turns each logical result into a number the helper can compare. The precedence rows are
    // chosen so that the wrong grouping changes the answer: (.T. .OR. .F.) .AND. .F. would give 0
    // instead of 1.
    expect_values({{"IIF(x = 2, 1, 0)", 1},
                   {"IIF(x == 2, 1, 0)", 1},
                   {"IIF(x # 2, 1, 0)", 0},
                   {"IIF(x != 3, 1, 0)", 1},
                   {"IIF(x <> 2, 1, 0)", 0},
                   {"IIF(x < 2, 1, 0)", 0},
                   {"IIF(x <= 2, 1, 0)", 1},
                   {"IIF(x > 1.5, 1, 0)", 1},
                   {"IIF(x >= 3, 1, 0)", 0},
                   {"IIF(x+1 > a-1, 1, 0)", 1},
                   {"IIF(.NOT. x > 5, 1, 0)", 1},
                   {"IIF(!(x = 2), 1, 0)", 0},
                   {"IIF(.T. .OR. .F. .AND. .F., 1, 0)", 1}, // AND binds tighter than OR
                   {"IIF(NOT .F. AND .F., 1, 0)", 0},        // NOT binds tighter than AND
                   {"IIF(x>1 and a>2 or .f., 1, 0)", 1},
                   {"IIF(1=1.AND.2=2, 1, 0)", 1}, // "1." is not eaten by ".AND."
                   {"IIF(.t. = .T., 1, 0)", 1},
                   {"IIF(.Y. # .N., 1, 0)", 1},
                   {"IIF(x > 1, IIF(a > 5, 10, 20), 30)", 20},
                   {"IIF(x > 1, 5, 6) * 2", 10},
                   {"1 + IIF(x < 1, 5, 6)", 7}});
}

TEST(ExprSyntax, BuiltInFunctions) {
    const double pi = std::numbers::pi;
    // INT cuts toward zero while FLOOR goes down, which shows only below zero: -2.7 becomes -2,
    // but -2.1 becomes -3. ATN2 takes the ordinate first, so (0, -1) is pi.
    expect_values({{"INT(2.7)", 2},        {"INT(-2.7)", -2},
                   {"ABS(-1.5)", 1.5},     {"SIGN(-3)", -1},
                   {"SIGN(0)", 0},         {"SIGN(0.1)", 1},
                   {"CEILING(2.1)", 3},    {"CEILING(-2.1)", -2},
                   {"FLOOR(2.9)", 2},      {"FLOOR(-2.1)", -3},
                   {"SQRT(16)", 4},        {"EXP(0)", 1},
                   {"LOG(EXP(2))", 2},     {"LOG10(1000)", 3},
                   {"SIN(0)", 0},          {"COS(0)", 1},
                   {"TAN(PI()/4)", 1},     {"ASIN(1)", pi / 2},
                   {"ACOS(1)", 0},         {"ATAN(1)", pi / 4},
                   {"ATN2(1, 1)", pi / 4}, {"ATN2(0, -1)", pi},
                   {"PI()", pi},           {"MIN(3, 1, 2)", 1},
                   {"MAX(3, 1, 2)", 3},    {"MIN(x, a)", 2},
                   {"MAX(-1, -2)", -1},    {"MAX(x, a, b, co, cg)", 3}});
}

TEST(ExprSyntax, ModTakesTheSignOfTheDivisor) {
    // The result is a - n*floor(a/n): for -7 and 3 that is -7 - 3*(-3) = 2. C's fmod takes the
    // sign of the dividend and would give -1.
    expect_values({{"MOD(7, 3)", 1},
                   {"MOD(-7, 3)", 2},
                   {"MOD(7, -3)", -2},
                   {"MOD(-7, -3)", -1},
                   {"MOD(6, 3)", 0},
                   {"MOD(-6, 3)", 0},
                   {"MOD(5.5, 2)", 1.5},
                   {"MOD(-0.5, 2)", 1.5}});
}

TEST(ExprSyntax, RoundTakesHalvesAwayFromZero) {
    // A fractional digit count is cut, not rounded: 1.9 means one digit, hence 3.1. Negative
    // counts round left of the point, so 1250 at -2 is 12.5 hundreds and becomes 1300. At 400
    // digits a power of ten no longer fits a double, yet the value must come back unchanged, and
    // as 0 for -400.
    expect_values({{"ROUND(2.5, 0)", 3},
                   {"ROUND(-2.5, 0)", -3},
                   {"ROUND(0.5, 0)", 1},
                   {"ROUND(2.675, 2)", 2.68}, // held as 2.67499999...
                   {"ROUND(1.005, 2)", 1.01},
                   {"ROUND(-1.005, 2)", -1.01},
                   {"ROUND(0.125, 2)", 0.13},
                   {"ROUND(2.674, 2)", 2.67},
                   {"ROUND(1234.5678, -2)", 1200},
                   {"ROUND(1250, -2)", 1300},
                   {"ROUND(3.14159, 1.9)", 3.1},
                   {"ROUND(1E17 + 16, 0)", 1E17 + 16},
                   {"ROUND(12.5, 400)", 12.5},
                   {"ROUND(12.5, -400)", 0}});
}

TEST(ExprSyntax, LogicalTextsGiveOneOrZero) {
    Context c;
    const Expression e = Expression::compile("x > 1 .AND. a < 5", c.scope);
    ASSERT_TRUE(e.ok()) << e.error();
    // Being logical belongs to the compiled text, not to its value, which is still the number 1 or
    // 0.
    EXPECT_TRUE(e.is_logical());
    EXPECT_EQ(e.evaluate().value, 1);
    c.a = 7;
    EXPECT_EQ(e.evaluate().value, 0);
    EXPECT_FALSE(Expression::compile("x+1", c.scope).is_logical());
}

TEST(ExprSyntax, ConstantsFoldAndOperandsFuse) {
    Context c;
    struct Size {
        const char* text;
        std::size_t code; // instructions, End included
    };
    // A text folded to one constant takes two instructions, the constant and End. One instruction
    // for each operand and operator would make x*cg-co six long with End; four means the operators
    // carry their right operand with them. A constant condition also drops the arm not taken,
    // LOG(x) included.
    for (const Size& s : {Size{"2*3+1", 2}, Size{"-(4)", 2}, Size{"IIF(1 > 2, x, 7)", 2},
                          Size{"IIF(.T., x, LOG(x))", 2}, Size{"x*cg-co", 4}, Size{"1/x", 3},
                          Size{"SQRT(2)*x", 3}, Size{"ROUND(PI(), 2)", 2}}) {
        const Expression e = Expression::compile(s.text, c.scope);
        ASSERT_TRUE(e.ok()) << s.text << ": " << e.error();
        EXPECT_EQ(e.code_size(), s.code) << s.text;
    }
    // A constant fault is left for evaluation time.
    const Expression e = Expression::compile("IIF(x > 0, 1, 1/0)", c.scope);
    ASSERT_TRUE(e.ok());
    // With x at 2 the arm holding 1/0 is not reached, so the fault stays silent until x turns
    // negative.
    EXPECT_EQ(e.evaluate().value, 1);
    c.x = -1;
    EXPECT_EQ(e.evaluate().error, "Division by zero");
}

TEST(ExprSyntax, VariablesReadTheProgramsStorageAtEachEvaluation) {
    Context c;
    const Expression e = Expression::compile("x*cg-co", c.scope);
    EXPECT_EQ(e.evaluate().value, 3);
    c.x = 10;
    c.co = 0.5;
    // No recompiling in between: 10*2-0.5 = 19.5 comes from the doubles as they stand now.
    EXPECT_EQ(e.evaluate().value, 19.5);
}

} // namespace
