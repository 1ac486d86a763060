/*
 * Finds report plug-ins in a folder, asks each for its display name and starts a chosen one.
 * Listing runs the plug-ins one after another and blocks until each has answered or been stopped,
 * while starting detaches the process and returns at once. Both hand over the program's state
 * through plugin_environment and tell the plug-in what to do by its single argument.
 */
#include "output/report_plugins.h"

#include "app/app.h"
#include "app/publics.h"
#include "output/export_table.h"
#include "platform/dbf/table.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zelk {

namespace {

// What a plug-in may read of the program: the folders and the active dataset.
QProcessEnvironment plugin_environment(const QString& folder) {
    // Built on the inherited environment, so a plug-in keeps the usual variables such as the
    // search path.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZELK7_ROOT", app().paths().data_root);
    env.insert("ZELK7_PROGRAM_DIR", folder);
    // Put back after the lookup, so that asking for the active dataset leaves the program's error
    // message as it was. With no active dataset the two dataset variables are not added.
    const QByteArray keep = app().publics.errormessage;
    if (const auto dataset = active_dataset()) {
        env.insert("ZELK7_DATASET", QString::fromLocal8Bit(
                                        dataset->registry.master.get("filename").text().trimmed()));
        env.insert("ZELK7_DATASET_TABLE", dataset->table.path());
    }
    app().publics.errormessage = keep;
    return env;
}

} // namespace

QByteArray plugin_base_name(const QString& file_name) {
    return file_name.section('.', 0, 0).toLocal8Bit();
}

QStringList plugin_files(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList({QString::fromLatin1(kPluginPrefix) + "*"},
                                                    QDir::Files | QDir::Executable, QDir::Name);
    for (const QFileInfo& f : entries)
        if (!f.isSymLink() && f.isFile() && f.isExecutable()) files << f.absoluteFilePath();
    return files;
}

std::vector<ReportPlugin> list_report_plugins(const QString& folder, QStringList* problems) {
    std::vector<ReportPlugin> plugins;
    // Built once, so every plug-in in one listing is given the same dataset.
    const QProcessEnvironment env = plugin_environment(folder);
    for (const QString& path : plugin_files(folder)) {
        ReportPlugin p;
        p.path = path;
        p.base = plugin_base_name(QFileInfo(path).fileName());
        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(folder);
        run.setProgram(path);
        run.setArguments({QString::fromLocal8Bit(p.base)});
        // A plug-in that reads its input meets the end of file at once instead of waiting for it.
        run.setStandardInputFile(QProcess::nullDevice());
        run.start();
        // The time-out applies to each wait separately, so one plug-in can hold the caller for up
        // to about 10 seconds, and several slow ones add up.
        const bool finished =
            run.waitForStarted(kPluginNameTimeoutMs) && run.waitForFinished(kPluginNameTimeoutMs);
        if (!finished) {
            run.kill();
            // Gives the killed process a moment to end before `run` is destroyed.
            run.waitForFinished(1000);
        }
        if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            if (problems)
                *problems << QFileInfo(path).fileName() + ": " +
                                 (!finished ? QStringLiteral("gave no name in time")
                                            : QStringLiteral("failed with code ") +
                                                  QString::number(run.exitCode()));
            continue;
        }
        const QByteArray out = run.readAllStandardOutput();
        // Takes the first line, or the whole output when it has no line break. Trimming also
        // removes a carriage return: "Sales\r\nmore" gives "Sales".
        p.display = out.left(out.indexOf('\n') < 0 ? out.size() : out.indexOf('\n')).trimmed();
        if (p.display.isEmpty()) p.display = p.base;
        plugins.push_back(std::move(p));
    }
    return plugins;
}

bool start_report_plugin(const ReportPlugin& plugin, QString* why) {
    const QString folder = QFileInfo(plugin.path).absolutePath();
    // The environment is made anew here, so the plug-in gets the dataset active at the start and
    // not the one at listing time.
    QProcess run;
    run.setProcessEnvironment(plugin_environment(folder));
    run.setWorkingDirectory(folder);
    run.setProgram(plugin.path);
    run.setArguments({QString::fromLocal8Bit(plugin.base + "_start")});
    run.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // Success means only that the process was started; how the report itself ends is not known
    // here.
    if (!run.startDetached(&pid)) {
        if (why) *why = "The report " + plugin.path + " cannot be started: " + run.errorString();
        return false;
    }
    return true;
}

} // namespace zelk
