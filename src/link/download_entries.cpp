/*
 * Fills the openers table with small adapters that unpack a QVariantList, call the link function
 * and wrap its result. The block download and the decode are tied together through an app-wide
 * service: the first records whether it failed, and the second reads that before doing anything.
 * Logger commands take another route, by exact lookup in a fixed table of function pointers.
 */
#include "link/download_entries.h"

#include "link/command.h"
#include "link/download.h"
#include "link/download_update.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "link/write_commands.h"
#include "shell/app.h"
#include "shell/openers.h"

#include <QVariant>

#include <utility>

namespace zelk {
namespace {

// Whether the last block download failed; the decode that follows it must not run.
struct DownloadState {
    // Overwritten by each "downloadgetblocks" call and cleared by the next "processdata", so one
    // failed download stops one decode and not those after it.
    bool blocks_failed = false;
};

DownloadState& state() {
    return app().service<DownloadState>();
}

} // namespace

bool run_named_command(const QByteArray& text, const QByteArray& commandmessage) {
    // Keys include the parentheses and are case-sensitive, which is why the alarm test is listed
    // in two spellings.
    static const std::pair<const char*, bool (*)()> known[] = {
        {"CommandGetConfig()", CommandGetConfig}, {"CommandGetCal()", CommandGetCal},
        {"CommandStop()", CommandStop},           {"CommandTestAlarm()", Commandtestalarm},
        {"Commandtestalarm()", Commandtestalarm}, {"CommandResetAlarms()", CommandResetAlarms},
    };
    const QByteArray name = text.trimmed();
    for (const auto& [call, run] : known)
        if (name == call) return command(run, commandmessage);
    app().publics.errormessage = "Unknown logger command " + name;
    return false;
}

void install_download_entries() {
    Openers& o = openers();
    o.set("command", [](const QVariantList& args) {
        // QVariantList::value gives an invalid QVariant past the end, so a missing argument
        // becomes empty text here (0 in the numeric entries).
        return QVariant(
            run_named_command(args.value(0).toByteArray(), args.value(1).toByteArray()));
    });
    o.set("FirstSampleNumber", [](const QVariantList& args) {
        return QVariant(FirstSampleNumber(args.value(0).toLongLong()));
    });
    o.set("PagesToDownload", [](const QVariantList& args) {
        PagesToDownload(args.value(0).toLongLong(), args.value(1).toLongLong());
        return QVariant();
    });
    o.set("downloadgetblocks", [](const QVariantList&) {
        const bool ok = downloadgetblocks();
        state().blocks_failed = !ok;
        return QVariant(ok);
    });
    o.set("processdata", [](const QVariantList& args) {
        // exchange reads and clears the flag in one step.
        if (std::exchange(state().blocks_failed, false)) return QVariant(false);
        return QVariant(ProcessData(args.value(0).toLongLong(), args.value(1).toLongLong()));
    });
    o.set("TrimIfLooping", [](const QVariantList&) { return QVariant(TrimIfLooping()); });
    o.set("updatelive", [](const QVariantList&) { return QVariant(updatelive()); });
}

} // namespace zelk
