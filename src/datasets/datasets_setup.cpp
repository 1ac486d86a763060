/*
 * Connects the dataset procedures to the App: direct hooks for connection events and range saves,
 * and named openers for callers that pass a QVariantList. Each opener unpacks its arguments, runs
 * one procedure and wraps the result, or returns an empty QVariant when there is none. The App's
 * own connection hooks are overwritten, while the link's is set only if still empty.
 */
#include "datasets/datasets_setup.h"


#include "datasets/connection.h"
#include "datasets/dds_table.h"
#include "datasets/log_loader.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "datasets/zelk7ds_file.h"
#include "link/dataset_procedures.h"
#include "link/link_context.h"
#include "shell/app.h"
#include "shell/openers.h"

namespace zelk {

namespace {

// A missing argument becomes an empty string, so entries with an optional path can be run without
// one.
QString text_arg(const QVariantList& args, int i) {
    return args.size() > i ? args[i].toString() : QString();
}

} // namespace

void install_datasets(App& a) {
    a.hooks.ConnectionMade = [] { ConnectionMade(); };
    a.hooks.ConnectionLost = [] { ConnectionLost(); };
    LinkHooks& link = a.service<LinkContext>().hooks;
    // A hook set earlier stays in force. The lambda holds a reference to the App, which must
    // therefore outlive the hook.
    if (!link.ConnectionMade)
        link.ConnectionMade = [&a] {
            ConnectionMade();
            // ConnectionMade returns nothing, so the flag it leaves behind serves as the link's
            // answer.
            return a.publics.sys_connected;
        };

    // The range download's save writes the Zelk7DS file through the store.
    dataset_file_hooks().save_dataset = [] { return !save_dataset().isEmpty(); };

    Openers& o = a.service<Openers>();
    o.set("saveas",
          [](const QVariantList& args) { return QVariant(saveas(args.value(0).toByteArray())); });
    o.set("new_zelk7_save", [](const QVariantList&) { return QVariant(new_zelk7_save()); });
    o.set("get_zelk7ds_and_open", [](const QVariantList&) {
        get_zelk7ds_and_open();
        return QVariant();
    });
    o.set("loaddata", [](const QVariantList&) {
        loaddata();
        return QVariant();
    });
    o.set("setactive", [](const QVariantList&) {
        setactive();
        return QVariant();
    });
    o.set("newtable", [](const QVariantList& args) {
        const QByteArray name = args.value(0).toByteArray();
        // An empty or missing name means the connected logger's table.
        return QVariant(newtable(name.isEmpty() ? QByteArray(kConnectedLogger) : name));
    });
    o.set("save_dataset",
          [](const QVariantList& args) { return QVariant(save_dataset(text_arg(args, 0))); });
    o.set("open_dataset",
          [](const QVariantList& args) { return QVariant(open_dataset(text_arg(args, 0))); });
    o.set("register_derived_dataset", [](const QVariantList& args) {
        return QVariant(register_derived_dataset(text_arg(args, 0)));
    });
    o.set("make_datafile_name", [](const QVariantList&) { return QVariant(make_datafile_name()); });
    o.set("ConnectionMade", [](const QVariantList&) {
        ConnectionMade();
        return QVariant();
    });
    o.set("ConnectionLost", [](const QVariantList&) {
        ConnectionLost();
        return QVariant();
    });
    o.set("CommsOn", [](const QVariantList& args) {
        // A missing argument reads as false.
        CommsOn(args.value(0).toBool());
        return QVariant();
    });
}

} // namespace zelk
