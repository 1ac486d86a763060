// Faults come back as messages: at compile time with the position, at evaluation time plainly.
#include "platform/expr/expr.h"

#include <gtest/gtest.h>

using namespace zelk::expr;

namespace {

// The scope is given the addresses of x and a, so both must outlive every evaluation through it
// and stay where they are. Their values make faults appear only at run time: a-3 and x-2 are 0,
// and x-5 is -3.
struct Context {
    double x = 2, a = 3;
    Scope scope;
    Context() {
        scope.bind("x", &x);
        scope.bind("a", &a);
    }
};

// The text is a std::string because one case holds a zero byte, at which a plain C string would
// end.
struct CompileCase {
    std::string text;
    const char* error;
    // Counts characters from 1. A fault at the end of the text lies one past the last character,
    // so "1+" gives 3.
    int position;
};

TEST(ExprErrors, CompileFaultsNameTheProblemAndWhere) {
    Context c;
    // The position is that of the offending part, not of the operator or call around it: in "x +
    // .T." it is 5, where .T. starts, not 3. A wrong argument count is reported at the function
    // name instead, while a missing IIF argument is a syntax error at the closing parenthesis, 11
    // in "IIF(x>1, 2)".
    const std::vector<CompileCase> cases = {
        {"", "Empty expression", 1},
        {"   ", "Empty expression", 1},
        {"1+", "Syntax error at position 3: unexpected end of expression", 3},
        {"(1+2", "Syntax error at position 5: ')' expected", 5},
        {"1+2)", "Syntax error at position 4: unexpected ')'", 4},
        {"2 3", "Syntax error at position 3: unexpected '3'", 3},
        {"x @ 2", "Syntax error at position 3: unexpected character '@'", 3},
        {std::string("x+\0", 3), "Syntax error at position 3: unexpected character (code 0)", 3},
        {"x & 2", "Syntax error at position 3: unexpected character '&'", 3},
        {"\"x\"", "Syntax error at position 1: unexpected character '\"'", 1},
        {"1e999", "Syntax error at position 1: number out of range", 1},
        {"IIF(x>1, 1 2)", "Syntax error at position 12: ',' expected", 12},
        {"MIN(1,)", "Syntax error at position 7: unexpected ')'", 7},
        {"xx+1", "Unknown name: xx", 1},
        {"x+PI", "Unknown name: PI", 3},
        {"foo(1)", "Unknown function: foo", 1},
        {"x(1)", "Unknown function: x", 1},
        {"ROUND(1)", "Wrong number of arguments for ROUND (2 expected)", 1},
        {"PI(1)", "Wrong number of arguments for PI (0 expected)", 1},
        {"MIN(1)", "Wrong number of arguments for MIN (2 or more expected)", 1},
        {"IIF(x>1, 2)", "Syntax error at position 11: ',' expected", 11},
        {"x + .T.", "Type mismatch at position 5: a number is expected", 5},
        {"IIF(x, 1, 2)", "Type mismatch at position 5: a logical value is expected", 5},
        {"IIF(x>1, 1, .T.)", "Type mismatch at position 13: both IIF results must be of one type",
         13},
        {".T. < .F.", "Type mismatch at position 1: a number is expected", 1},
        {"x .AND. .T.", "Type mismatch at position 1: a logical value is expected", 1},
        {"x = .T.", "Type mismatch at position 5: a number is expected", 5},
        {"ABS(x > 1)", "Type mismatch at position 5: a number is expected", 5},
        {"-(x>1)", "Type mismatch at position 2: a number is expected", 2},
    };
    for (const CompileCase& k : cases) {
        const Expression e = Expression::compile(k.text, c.scope);
        EXPECT_FALSE(e.ok()) << k.text;
        EXPECT_EQ(e.error(), k.error) << k.text;
        // Checked apart from the message, since texts such as "Unknown name: PI" don't contain the
        // position.
        EXPECT_EQ(e.error_position(), k.position) << k.text;
        EXPECT_EQ(e.evaluate().error, k.error) << k.text; // evaluating says the same
    }
}

TEST(ExprErrors, HostileSizesAreRefusedWithoutExhaustingTheStack) {
    Context c;
    // Returns an empty string when the text compiles, which is how the accepted case below is
    // recognised.
    auto error_of = [&](const std::string& text) {
        return Expression::compile(text, c.scope).error();
    };
    // 60 levels stay just under the limit of 64. The nested texts that follow have at most 6001
    // characters, below the length limit of 8192, so it is the depth that refuses them.
    const std::string nested_ok = std::string(60, '(') + "x" + std::string(60, ')');
    EXPECT_EQ(error_of(nested_ok), "");
    EXPECT_EQ(error_of(std::string(3000, '(') + "x" + std::string(3000, ')')),
              "Expression nested too deeply (more than 64 levels)");
    // Signs count as levels although no parenthesis is opened, and so do the repeated ! and ^
    // below.
    EXPECT_EQ(error_of(std::string(5000, '-') + "x"),
              "Expression nested too deeply (more than 64 levels)");
    EXPECT_EQ(error_of(std::string(3000, '!') + ".T."),
              "Expression nested too deeply (more than 64 levels)");
    std::string powers = "x";
    for (int i = 0; i < 2000; ++i)
        powers += "^x";
    EXPECT_EQ(error_of(powers), "Expression nested too deeply (more than 64 levels)");
    // 201 arguments at a single level, in about 400 characters, so neither the depth nor the
    // length limit can be what refuses this text.
    std::string wide = "MAX(x";
    for (int i = 0; i < 200; ++i)
        wide += ",x";
    EXPECT_EQ(error_of(wide + ")"), "Expression too complex");
    // Blanks count towards the length: the expression proper is one character, but the text has
    // 9001.
    EXPECT_EQ(error_of(std::string(9000, ' ') + "x"),
              "Expression too long (more than 8192 characters)");

    // A long flat chain is fine: it needs neither nesting nor stack.
    std::string chain = "x";
    // The text grows to 6001 characters, and with x = 2 the sum is 2 + 3000 = 3002.
    for (int i = 0; i < 3000; ++i)
        chain += "+1";
    const Evaluation r = evaluate(chain, c.scope);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, 3002);
}

struct EvalCase {
    const char* text;
    const char* error;
};

TEST(ExprErrors, EvaluationFaultsAreMessages) {
    Context c;
    // Overflow is caught in intermediate results too. x*1E308 is 2E308, beyond the range of a
    // double; as an infinity it would pass the > 0 test in IIF, and subtracted from itself it
    // would give NaN.
    const EvalCase cases[] = {
        {"1/0", "Division by zero"},
        {"x/(a-3)", "Division by zero"},
        {"x/0", "Division by zero"},
        {"2/(x-2)", "Division by zero"},
        {"(x+1)/(x-2)", "Division by zero"},
        {"MOD(5, x-2)", "Division by zero"},
        {"5%0", "Division by zero"},
        {"0^-1", "Division by zero"},
        {"LOG(0)", "LOG of zero or a negative number"},
        {"LOG(x-5)", "LOG of zero or a negative number"},
        {"LOG10(-x)", "LOG10 of zero or a negative number"},
        {"SQRT(-x)", "SQRT of a negative number"},
        {"ASIN(x)", "ASIN of a number outside -1 to 1"},
        {"ACOS(-1.5)", "ACOS of a number outside -1 to 1"},
        {"(-8)^(1/3)", "Negative number raised to a fractional power"},
        {"(-x)^0.5", "Negative number raised to a fractional power"},
        {"EXP(1000)", "Numeric overflow"},
        {"10^400", "Numeric overflow"},
        {"1E200*1E200", "Numeric overflow"},
        {"1/(x*1E200*1E200)", "Numeric overflow"}, // not a silent 0
        {"IIF(x*1E308 > 0, 1, 0)", "Numeric overflow"},
        {"x*1E308-x*1E308", "Numeric overflow"},
    };
    for (const EvalCase& k : cases) {
        const Expression e = Expression::compile(k.text, c.scope);
        // Even constant faults such as 1/0 must compile. The assertion ends the test here because
        // a failed expression would return its compile error from evaluate() and blur the checks
        // below.
        ASSERT_TRUE(e.ok()) << k.text << ": " << e.error();
        const Evaluation r = e.evaluate();
        EXPECT_FALSE(r.ok()) << k.text;
        EXPECT_EQ(r.error, k.error) << k.text;
        // A failed evaluation carries the value 0, which is also a valid result, so callers have
        // to look at ok() or the error.
        EXPECT_EQ(r.value, 0) << k.text;
    }
}

TEST(ExprErrors, ReservedAndBuiltInNamesCannotBeTaken) {
    Scope scope;
    double v = 0;
    auto f = [](std::span<const double>, std::string&) { return 1.0; };
    // Reserved words are matched without regard to case, as "and" and "Or" show.
    EXPECT_FALSE(scope.bind("and", &v));
    EXPECT_FALSE(scope.bind("Or", &v));
    EXPECT_FALSE(scope.bind("1x", &v));
    EXPECT_FALSE(scope.bind("x y", &v));
    EXPECT_FALSE(scope.bind("x", nullptr));
    EXPECT_TRUE(scope.bind("log", &v)); // variables and functions are apart
    EXPECT_FALSE(scope.define("LOG", 1, f));
    EXPECT_FALSE(scope.define("iif", 3, f));
    EXPECT_FALSE(scope.define("ceil", 1, f)); // would shadow CEILING's abbreviation
    EXPECT_FALSE(scope.define("not", 1, f));
    // The name g is free, so this refusal comes from the arity and the next one from the empty
    // function.
    EXPECT_FALSE(scope.define("g", kMaxArity + 1, f));
    EXPECT_FALSE(scope.define("g", 1, Function()));
    EXPECT_TRUE(scope.define("ktherm", 1, f));
    EXPECT_FALSE(scope.define("KTHERM", 2, f)); // arity of compiled calls must not change
    // Without parentheses log is the variable, which holds 0, and ktherm still takes one argument
    // after the refused redefinition, so the sum is 0 + 1 = 1.
    const Evaluation r = evaluate("log + ktherm(1)", scope);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, 1);
}

} // namespace
