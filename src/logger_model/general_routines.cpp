/*
 * Converts between raw counts and temperatures through probe 1's two equations, and adds small
 * helpers for an hours text, scratch files, a report line and a data folder. Both conversions go
 * through probe1_reading(), which overwrites the equation context in the publics, so a caller that
 * still needs its old context must save it. The conversion from temperature to count is a search
 * that runs the equations again for each try.
 */
#include "logger_model/general_routines.h"

#include "logger_model/equations.h"
#include "platform/paths.h"
#include "shell/app.h"
#include "shell/folders.h"
#include "shell/status_display.h"
#include "shell/table_access.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace zelk {

namespace {

struct Probe1 {
    QByteArray first, second;
};

// Without a probe 1 both texts are empty; apply() then returns x as it is, and a count reads as
// itself.
Probe1 probe1_equations() {
    TableAccess& tables = app().tables();
    if (!tables.locate("probes", "idnumber", 1.0)) return {};
    return {tables.field("probes", "firsteq").toByteArray(),
            tables.field("probes", "secondeq").toByteArray()};
}

double apply(const QByteArray& text, Publics& p) {
    if (text.trimmed().isEmpty()) return p.x;
    if (const auto& evaluate = app().hooks.evaluate) return evaluate(text);
    return equations().evaluate(text).value; // a fault leaves x as it was
}

// Probe 1's reading at `count` with the fixed context of these routines.
double probe1_reading(const Probe1& probe, double count, Publics& p) {
    p.co = 0;
    p.cg = 1;
    p.a = 15;
    p.b = 15;
    p.x = count;
    // The result goes back into p.x because the second equation reads its x from there.
    p.x = apply(probe.first, p);
    p.x = apply(probe.second, p);
    return p.x;
}

QByteArray two_digits(qint64 n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

double convert_a2d_to_temp(double count) {
    Publics& p = app().publics;
    p.so = 0;
    p.sg = 1;
    return probe1_reading(probe1_equations(), count, p);
}

double convert_temp_to_a2d(double degrees, bool* in_range) {
    Publics& p = app().publics;
    const Probe1 probe = probe1_equations();
    // Comparing truncated hundredths gives the search a tolerance: 21.459 becomes 2145, so a
    // reading of 21.452 already matches.
    const double wanted = std::trunc(degrees * 100);
    double attempt = 32768;
    double step = 32768;
    double reading = probe1_reading(probe, attempt, p);
    int passes = 0;
    bool found = true;
    while (std::trunc(reading * 100) != wanted) {
        // The limit ends the search when no count matches, also when the reading is NaN, which
        // never equals the wanted value.
        if (++passes == 101) {
            found = false;
            p.errormessage = QByteArray::number(degrees, 'f', 2) +
                             " is outside the range of the Temperature sensor";
            if (!p.this_is_a_revo_op)
                app().display().message_box(p.errormessage, {}, MessageIcon::None);
            break;
        }
        step /= 2;
        // The first step is 16384, so a first reading below the wanted temperature moves the try
        // from 32768 to 16384, and any other moves it to 49152.
        attempt += reading < degrees ? -step : step; // the reading falls as the count rises
        reading = probe1_reading(probe, attempt, p);
    }
    if (in_range) *in_range = found;
    return attempt;
}

QByteArray min_to_real_hourmin(double hours) {
    const bool negative = hours < 0;
    const double magnitude = std::fabs(hours);
    qint64 whole = qint64(std::floor(magnitude));
    qint64 minutes = std::llround((magnitude - double(whole)) * 60);
    // Rounding can reach a full hour: 1.999 hours gives 59.94 minutes, rounded to 60, and is
    // written as "02hr 00min".
    if (minutes == 60) {
        ++whole;
        minutes = 0;
    }
    return (negative ? "-" : "") + two_digits(whole) + "hr " + two_digits(minutes) + "min";
}

bool check_for_tmp_files() {
    bool ok = true;
    // Name filters are case-sensitive on Linux; match ".tmp" in any case by hand.
    QDir all(QDir::currentPath(), {}, QDir::NoSort, QDir::Files | QDir::Hidden);
    for (const QString& name : all.entryList()) {
        if (!name.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive)) continue;
        // The names were listed before the loop, so deleting does not disturb it. After several
        // failures errormessage names the last one.
        if (!QFile::remove(all.filePath(name))) {
            ok = false;
            app().publics.errormessage = "Could not delete " + name.toLatin1();
        }
    }
    return ok;
}

void set_line3() {
    TableAccess& tables = app().tables();
    if (!tables.field("options", "useid4l3").toBool()) return;
    // The user field below is read from the record found here; with no active record the report
    // line stays as it was.
    if (!tables.locate("master", "active", true)) return;
    tables.replace("options", "reporttxt3", tables.field("master", "user").toByteArray());
}

QString my_zelk_data_folder(const QString& folder) {
    const QString base = folder.isEmpty() ? get_common_data_folder_path() : folder;
    return with_trailing_slash(base) + QStringLiteral("My Zelk Data");
}

bool create_my_zelk_data(const QString& folder) {
    const QString path = my_zelk_data_folder(folder);
    if (QDir(path).exists() || QDir().mkpath(path)) return true;
    app().publics.errormessage = "The New Folder has NOT been Created";
    return false;
}

bool default_to_my_zelk_data(const QString& folder) {
    // This changes the current folder of the whole process, which is also where
    // check_for_tmp_files() deletes. It fails when the folder does not exist, so
    // create_my_zelk_data() has to come first.
    return QDir::setCurrent(my_zelk_data_folder(folder));
}

} // namespace zelk
