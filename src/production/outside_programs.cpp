/*
 * Launches a program given by its absolute path and leaves it running on its own, with checks
 * before the start so that each refusal carries its own reason. The two toolbox actions take their
 * paths from the production settings and share one helper, which turns a refusal into a warning
 * box.
 */
#include "production/outside_programs.h"

#include "app/app.h"
#include "app/status_display.h"
#include "platform/cp1252.h"
#include "production/production_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zelk {

namespace {

void start_or_tell(const QString& path, const QStringList& arguments) {
    QString why;
    if (start_outside_program(path, arguments, &why)) return;
    app().display().message_box(to_cp1252("The program " + path + " could not be started\r" + why),
                                "General Toolbox", MessageIcon::Warning);
}

} // namespace

bool start_outside_program(const QString& path, const QStringList& arguments, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return fail(QStringLiteral("Its setting must name the program by its full path."));
    const QFileInfo file(path);
    if (!file.exists()) return fail(QStringLiteral("The file is not there."));
    if (!file.isFile() || !file.isExecutable())
        return fail(QStringLiteral("The file is not an executable program."));
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    // The program starts in its own folder, not in the caller's current one, so files it names
    // relatively are looked for beside it.
    process.setWorkingDirectory(file.absolutePath());
    // A read from standard input meets the end of file at once instead of waiting on the caller's
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    // Detached, the program outlives this QProcess object; success says that it started, not that
    // it finished its work.
    if (!process.startDetached()) return fail(process.errorString());
    return true;
}

void set_computer_clock_from_internet() {
    start_or_tell(production_settings().internet_time_program(), {QStringLiteral("once")});
}

void install_usb_cable_driver() {
    start_or_tell(production_settings().driver_setup_program(), {});
}

} // namespace zelk
