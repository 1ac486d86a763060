// The shipped tables as the program finds them in its program folder.
#include "platform/dbf/table.h"
#include "platform/expr/expr.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelk {
namespace {

// Checks the tables in the folder named by ZELK7_PROGRAM_DIR in three ways: against a list of
// required fields, with Python's dbfread as a second reader, and by compiling and running the
// equations of the probes table. shipped() turns a bare table name into a path for the first and
// third check, while the Python script searches the folders itself. thermocouple() turns a shipped
// table into a function that the equations can call through the scope.
QString program_dir() { return qEnvironmentVariable("ZELK7_PROGRAM_DIR"); }

// A shipped table by name, wherever its kind places it.
QString shipped(const QString& name) {
    // The first folder that holds the file wins, so a table in the program folder itself hides one
    // of the same name under templates or hex.
    for (const QString& sub : {"", "templates/system/", "templates/dbf/", "hex/"}) {
        const QString path = program_dir() + "/" + sub + name + ".dbf";
        if (QFile::exists(path))
            return path;
    }
    return {};
}

TEST(ShippedTables, EveryTableHasEveryFieldTheProgramUses) {
    QFile list(qEnvironmentVariable("ZELK7_TEST_DATA") + "/tables/required_fields.txt");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    int tables = 0;
    while (!list.atEnd()) {
        const QByteArray line = list.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // A line reads as a table name, a colon and field names parted by blanks: "t: a b" gives
        // table t and fields a and b.
        const qsizetype colon = line.indexOf(':');
        const QString name = QString::fromLatin1(line.left(colon));
        const QString path = shipped(name);
        ASSERT_FALSE(path.isEmpty()) << "no shipped table " << name.toStdString();
        dbf::Table t;
        ASSERT_TRUE(t.open(path, dbf::OpenMode::ReadOnly)) << t.error().toStdString();
        for (const QByteArray& field : line.mid(colon + 1).simplified().split(' ')) {
            // With nothing after the colon, split() still gives one empty item, which is not a
            // field name.
            if (!field.isEmpty())
                EXPECT_GE(t.field_index(field), 0) << name.toStdString() << "." << field.data();
        }
        ++tables;
    }
    // Without this a list that is empty or cut short would pass, as the loop would have little or
    // nothing to check.
    EXPECT_GT(tables, 40);
}

TEST(ShippedTables, OutsideReaderReadsEveryTable) {
    // dbfread takes a B (double) field for a binary memo, hence ignore_missing_memofile; the
    // registry's byte-string fields (probes, modes) hold raw bytes, hence surrogateescape.
    const char* script = R"(
import dbfread, glob, sys
root = sys.argv[1]
files = glob.glob(root + '/*.dbf') + glob.glob(root + '/*/*/*.dbf') + glob.glob(root + '/hex/*.dbf')
for f in files:
    n = len(list(dbfread.DBF(f, ignore_missing_memofile=True, char_decode_errors='surrogateescape')))
print(len(files))
)";
    QProcess p;
    // The folder goes in as its own argument, with no shell between, so blanks in it need no
    // quoting; the script sees it as sys.argv[1].
    p.start("/usr/bin/python3", {"-c", script, program_dir()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The script prints the file count after reading every table. Output that is not a number
    // becomes 0 and fails here.
    EXPECT_GT(p.readAllStandardOutput().trimmed().toInt(), 50);
}

// Straight-line lookup of degrees from millivolts over a shipped thermocouple table, clamped
// at its ends: enough to run the equations that call it.
expr::Function thermocouple(const QString& table, const char* mv_field, const char* t_field) {
    dbf::Table t;
    EXPECT_TRUE(t.open(shipped(table), dbf::OpenMode::ReadOnly));
    auto mv = t.column_numbers(t.field_index(mv_field));
    auto deg = t.column_numbers(t.field_index(t_field));
    return [mv, deg](std::span<const double> args, std::string&) {
        // A voltage outside the table is pulled to its nearest end, so it gives the first or last
        // temperature instead of running past the rows.
        const double v = std::clamp(args[0], mv.front(), mv.back());
        // Picks the upper row of the pair around v; the lower bound of 1 keeps i - 1 valid when v
        // equals the first row. With millivolts 0, 1, 2 and v = 1.5 the index is 2, and the result
        // lies halfway between deg[1] and deg[2]. This needs ascending millivolts and at least two
        // rows.
        const auto hi = std::max<std::size_t>(
            1, std::lower_bound(mv.begin(), mv.end(), v) - mv.begin());
        const std::size_t i = std::min(hi, mv.size() - 1);
        return deg[i - 1] + (deg[i] - deg[i - 1]) * (v - mv[i - 1]) / (mv[i] - mv[i - 1]);
    };
}

TEST(ShippedTables, EveryProbeEquationRunsOverTheCountRange) {
    double x = 0, a = 25, b = 25, co = 0, cg = 1, so = 0, sg = 1, ap = 60, asi = 1, lp = 60;
    expr::Scope scope;
    // The scope gets the addresses of the variables, so a compiled equation sees the new count
    // each time the loop below assigns x.
    for (auto [name, slot] : {std::pair{"x", &x}, {"a", &a}, {"b", &b}, {"co", &co}, {"cg", &cg},
                              {"so", &so}, {"sg", &sg}, {"ap", &ap}, {"asi", &asi}, {"lp", &lp}})
        scope.bind(name, slot);
    scope.define("ktherm", 1, thermocouple("ktherm", "value", "degc"));
    for (const char* t : {"k3therm", "j3therm", "n3therm", "t3therm", "r3therm"})
        scope.define(t, 1, thermocouple(t, "mv", "tempc"));
    // custom1 to custom8 hand back their argument, which lets an equation that calls one compile
    // and run.
    for (int n = 1; n <= 8; ++n)
        scope.define("custom" + std::to_string(n), 1,
                     [](std::span<const double> args, std::string&) { return args[0]; });

    dbf::Table probes;
    ASSERT_TRUE(probes.open(shipped("probes"), dbf::OpenMode::ReadOnly));
    int checked = 0;
    for (bool more = probes.go_top(); more && !probes.eof(); more = probes.skip()) {
        for (const char* field : {"firsteq", "secondeq"}) {
            const QByteArray text = probes.get(field).text().trimmed();
            if (text.size() <= 1) // one character or less is skipped
                continue;
            const auto e = expr::Expression::compile(text.toStdString(), scope);
            ASSERT_TRUE(e.ok()) << "probe " << probes.recno() - 1 << " " << field << ": "
                                << text.data() << ": " << e.error();
            // Steps through 1, 98, 195 and so on up to 65476, which makes 676 counts for each
            // equation.
            for (int count = 1; count < 65535; count += 97) {
                x = count;
                const auto r = e.evaluate();
                ASSERT_TRUE(r.ok()) << "probe " << probes.recno() - 1 << " " << field
                                    << " at " << count << ": " << r.error;
                // Checked apart from the error, so an equation that yields infinity or NaN fails
                // as well.
                ASSERT_TRUE(std::isfinite(r.value));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

} // namespace
} // namespace zelk
