/*
 * Prepares what the program needs before its other tables open: folders, environment, settings and
 * custom equations. zelk_set runs the steps in order, since the settings and "custom.txt" are
 * found through the folder paths set first. open_options is also called again by zelk_use, and the
 * state kept in the App makes those calls agree: once the shipped defaults are in use, they stay
 * in use for the run.
 */
#include "app/start_up.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/tables.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QFile>
#include <QFileInfo>

namespace zelk {

namespace {

constexpr int kLinePiece = 254;
constexpr qint64 kMaxCustomFile = 1 << 20;

struct OptionsState {
    bool defaults = false; // options is the scratch copy of the shipped settings
    // Separate from `defaults`, because the message is also shown when no scratch copy could be
    // made, and then `defaults` stays false.
    bool told = false;
};

OptionsState& options_state() {
    return app().service<OptionsState>();
}

void tell(const QString& text) {
    app().dialogs().ask(to_cp1252(text), "Zelk7", MessageIcon::Warning, Buttons::Ok);
}

Tables& installed_tables() {
    if (Tables* t = shared_tables()) return *t;
    app().set_tables(std::make_unique<Tables>());
    return *shared_tables();
}

// The physical lines of a text (CR LF, LF or CR end a line), each cut into pieces of 254.
QList<QByteArray> text_lines(const QByteArray& contents) {
    // A line of 600 characters gives pieces of 254, 254 and 92, and each piece is later examined
    // as a line of its own.
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = contents.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && contents[end] != '\r' && contents[end] != '\n')
            ++end;
        const QByteArray line = contents.mid(start, end - start);
        // The cutting loop adds nothing for an empty line, so it is appended here.
        if (line.isEmpty()) lines.append(line);
        for (qsizetype p = 0; p < line.size(); p += kLinePiece)
            lines.append(line.mid(p, kLinePiece));
        // Steps over the CR of a CR LF pair, so that the pair ends one line and not two.
        if (end < n && contents[end] == '\r' && end + 1 < n && contents[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

void zelk_checkmaster() {}

bool options_are_defaults() {
    return options_state().defaults;
}

bool open_options() {
    Tables& tables = installed_tables();
    OptionsState& state = options_state();
    const QString system = get_zelk_system_folder_path() + "options.dbf";
    // Once the scratch copy is in use the system table is not tried again, so reopening options
    // within the run keeps the changes made to the copy.
    if (!state.defaults && tables.open("options", system)) {
        tables.select("options");
        return true;
    }
    const QString reason = tables.error();
    const QString scratch = get_zelk_temp_folder_path() + "options_defaults.dbf";
    if (!state.defaults) {
        // Made once per run from the shipped template; the damaged table is left alone.
        bool made = false;
        dbf::Table shipped;
        const QString tmpl = get_zelk_program_folder_path() + "templates/system/options.dbf";
        if (shipped.open(tmpl, dbf::OpenMode::ReadOnly) && shipped.copy_to(scratch)) {
            dbf::Table copy;
            // Not a first start: nothing is restored over the other tables from the defaults.
            made = copy.open(scratch);
            // A template without records or without the field `new` is accepted as it is.
            if (made && !copy.eof() && copy.field_index("new") >= 0)
                made = copy.replace("new", dbf::Value(false));
            // close stands first so that it runs even when an earlier step failed; a failed close
            // also makes the copy unusable.
            made = copy.close() && made;
        }
        state.defaults = made;
        if (!state.told) {
            state.told = true;
            tell(QStringLiteral("The settings table %1 cannot be opened:\n\n%2\n\n")
                     .arg(system, reason) +
                 (made ? QStringLiteral("Zelk7 starts with the shipped settings. Changes to the "
                                        "settings are not kept this time; the table itself is "
                                        "left as it is.")
                       : QStringLiteral("The shipped settings cannot be read either; Zelk7 "
                                        "starts without settings.")));
        }
        // Since `defaults` is still false here, a later call tries the system table and the
        // template afresh, but without a second message.
        if (!made) return false;
    }
    if (!tables.open("options", scratch)) return false;
    tables.select("options");
    return true;
}

void apply_custom_lines(const QByteArray& contents, Publics& publics) {
    for (const QByteArray& line : text_lines(contents)) {
        // Guards the reading of the seventh character below.
        if (line.size() < 7) continue;
        const QByteArray head = line.left(7).toUpper();
        if (!head.startsWith("CUSTOM")) continue;
        const char digit = head[6];
        if (digit < '1' || digit > '8') continue;
        // "custom3 x*2" sets equation 3 to "x*2": index 6 holds the digit, index 7 the separator.
        // When nothing follows, mid gives an empty text.
        publics.custeq(digit - '0') = line.mid(8);
    }
}

bool read_custom_equations(const QString& path, Publics& publics, QString* why) {
    // Set before any check, so that each early return leaves all eight equations at the identity.
    for (int n = 1; n <= 8; ++n)
        publics.custeq(n) = "x";
    const QFileInfo info(path);
    if (!info.exists()) return true;
    auto failed = [&](const QString& reason) {
        if (why) *why = path + QStringLiteral(": ") + reason;
        return false;
    };
    if (!info.isFile()) return failed(QStringLiteral("it is not a file"));
    if (info.size() > kMaxCustomFile) return failed(QStringLiteral("it is larger than 1 MB"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failed(file.errorString());
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
    // The whole content is checked before the first equation is set, so a rejected file changes
    // none of them.
    if (contents.contains('\0')) return failed(QStringLiteral("it is not a text file"));
    apply_custom_lines(contents, publics);
    return true;
}

void zelk_set() {
    App& a = app();
    Publics& p = a.publics;
    set_folder_paths(p);
    set_folder_exe();
    a.environment.four_digit_years = true;
    a.environment.deleted_hidden = true;

    Tables& tables = installed_tables();
    tables.close_all();
    // If not even the defaults open, the date and time format is left as it was.
    if (open_options())
        a.environment.date_time.apply_codes(tables.field("options", "dateformat").toLongLong(),
                                            tables.field("options", "timeformat").toLongLong());

    // F2 to F12 and, with "diagnostic.on", the diagnostic keys are bound by the main window
    // with its toolbar; here only the marker is looked for.
    a.environment.diagnostic_on = QFileInfo::exists(p.folder_exe + "diagnostic.on");

    QString why;
    if (!read_custom_equations(p.folder_exe + "custom.txt", p, &why))
        tell(QStringLiteral("The custom equations cannot be read:\n\n%1\n\nCustom1 to Custom8 "
                            "stay the identity (x) for this run.")
                 .arg(why));
}

} // namespace zelk
