#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/equations.h"
#include "logger_model/thermocouple.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace zelk {
namespace {

// The build's program folder with the shipped tables: $ZELK7_PROGRAM_DIR, else bin/ beside
// the tests' folder (when the binary is run by hand).
QString shipped_program_folder() {
    const QString dir = qEnvironmentVariable("ZELK7_PROGRAM_DIR");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : dir) + "/";
}

class EquationsTest : public test::AppTest {
  protected:
    EquationsTest() { publics().folder_exe = shipped_program_folder(); }
};

TEST_F(EquationsTest, ReadsTheContextOfThePublicsWithoutWritingX) {
    Publics& p = publics();
    p.x = 2;
    p.a = 3;
    p.b = 5;
    p.co = 7;
    p.cg = 11;
    p.so = 13;
    p.sg = 17;
    p.ap = 19;
    p.asi = 23;
    p.lp = 29;
    const QByteArray text = "x*cg-co + a*1000 + b*10000 + so + sg + AP + asi + lp";
    EquationResult r = equations().evaluate(text);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(r.value, 2 * 11 - 7 + 3000 + 50000 + 13 + 17 + 19 + 23 + 29);
    EXPECT_EQ(p.x, 2);

    // The cached text reads the publics as they are at each call.
    p.x = 4;
    r = equations().evaluate(text);
    EXPECT_DOUBLE_EQ(r.value, 4 * 11 - 7 + 3000 + 50000 + 13 + 17 + 19 + 23 + 29);
}

TEST_F(EquationsTest, FaultGivesTheEvaluatorsMessageAndX) {
    publics().x = 1234;
    for (const char* text : {"x/0", "x +", "nosuch(x)", "c + 1", "SQRT(-x)"}) {
        const EquationResult r = equations().evaluate(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.isEmpty()) << text;
        EXPECT_EQ(r.value, 1234) << text;
    }
    EXPECT_EQ(publics().x, 1234);
}

TEST_F(EquationsTest, CustomFunctionsUseTheirOwnX) {
    Publics& p = publics();
    p.x = 100;
    p.a = 1;
    EXPECT_DOUBLE_EQ(equations().evaluate("custom1(5)").value, 5); // "x" by default
    p.custeq2 = "x*2 + a";
    EXPECT_DOUBLE_EQ(equations().evaluate("custom2(3)").value, 7);
    EXPECT_DOUBLE_EQ(equations().evaluate("custom2(x)").value, 201);
    // A changed text takes effect at the next call.
    p.custeq2 = "x - 1";
    EXPECT_DOUBLE_EQ(equations().evaluate("custom2(3)").value, 2);
    // A custom text calling another custom function.
    p.custeq3 = "custom2(x) * 10";
    EXPECT_DOUBLE_EQ(equations().evaluate("custom3(4)").value, 30);
}

TEST_F(EquationsTest, RunawayCustomRecursionIsAFaultNotACrash) {
    Publics& p = publics();
    p.x = 9;
    p.custeq4 = "custom4(x) + 1";
    p.custeq5 = "custom6(x)";
    p.custeq6 = "custom5(x)";
    for (const char* text : {"custom4(1)", "custom5(1)"}) {
        const EquationResult r = equations().evaluate(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.value, 9) << text;
    }
    p.custeq7 = "x +"; // a custom text that does not compile
    EXPECT_FALSE(equations().evaluate("custom7(1)").ok);
}

TEST_F(EquationsTest, ThermocoupleLookupsAreCallable) {
    EquationResult r = equations().evaluate("k3therm(4.096)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NEAR(r.value, 100, 1e-9);
    // As the shipped J probe writes it: millivolts plus the cold junction.
    publics().a = 0;
    publics().x = 5.269;
    r = equations().evaluate("j3therm(x+0.0511*a)");
    EXPECT_NEAR(r.value, 100, 1e-9);
}

TEST_F(EquationsTest, MissingThermocoupleTableIsAFault) {
    QTemporaryDir empty;
    publics().folder_exe = empty.path() + "/";
    publics().x = 3;
    const EquationResult r = equations().evaluate("r3therm(x)");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("r3therm")) << r.error.toStdString();
    EXPECT_EQ(r.value, 3);
}

TEST_F(EquationsTest, ColumnEvaluationInPlace) {
    publics().x = 77;
    publics().a = 0.5;
    std::vector<double> values{1, 2, 3};
    EquationResult r = equations().evaluate_column("x*2 + a", values);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(values, (std::vector<double>{2.5, 4.5, 6.5}));
    EXPECT_EQ(publics().x, 77);

    // A failing value keeps its x; the first failure is reported.
    values = {1, 2, 3, 2};
    r = equations().evaluate_column("1/(x-2)", values);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(values, (std::vector<double>{-1, 2, 1, 2}));
}

TEST_F(EquationsTest, EachAppHasItsOwnContext) {
    publics().x = 1;
    Equations& outer = equations();
    {
        QTemporaryDir root;
        App inner(AppPaths::under(root.path()));
        inner.publics.x = 2;
        EXPECT_NE(&equations(), &outer);
        EXPECT_EQ(equations().evaluate("x").value, 2);
    }
    EXPECT_EQ(&equations(), &outer);
    EXPECT_EQ(equations().evaluate("x").value, 1);
}

TEST_F(EquationsTest, EquationTestRun) {
    Publics& p = publics();
    p.ap = 60;
    EquationTestValues v;
    v.input = 1000;
    v.comp1 = 2;
    v.cal_offset = 5;
    v.cal_gain = 2;
    v.scale_offset = 3;
    v.scale_gain = 10;

    // Blank and one-character texts are not run.
    EquationTestRun run = run_equation_test(v, "  ", "x");
    EXPECT_EQ(run.between, 1000);
    EXPECT_EQ(run.result, 1000 * 10 + 3);
    EXPECT_TRUE(run.faults.isEmpty());

    run = run_equation_test(v, " x*cg-co \r\n", "x + a + ap");
    EXPECT_EQ(run.between, 1995);
    EXPECT_EQ(run.result, (1995 + 2 + 60) * 10 + 3);
    EXPECT_EQ(p.co, 5);
    EXPECT_EQ(p.sg, 10);

    // A failing first text leaves x as it was and the second still runs.
    run = run_equation_test(v, "x/0", "x+1");
    ASSERT_EQ(run.faults.size(), 1);
    EXPECT_TRUE(run.faults[0].startsWith("Fault in First Equation "))
        << run.faults[0].toStdString();
    EXPECT_EQ(run.between, 1000);
    EXPECT_EQ(run.result, 1001 * 10 + 3);

    run = run_equation_test(v, "x+1", "nosuch");
    ASSERT_EQ(run.faults.size(), 1);
    EXPECT_TRUE(run.faults[0].startsWith("Fault in Second Equation "));
    EXPECT_EQ(run.result, 1001 * 10 + 3);
}

} // namespace
} // namespace zelk
