/*
 * Builds the Splice dialog, which picks two registered datasets by name and hands them to
 * run_splice. The window holds no splice state: the names are read from the two lists when the
 * button is pressed, and the result only decides whether the dialog closes. open_zelk_splice keeps
 * at most one such dialog, which deletes itself on closing.
 */
#include "datasets/join/splice_window.h"

#include "app/window_placement_ui.h"
#include "datasets/join/join_list.h"
#include "datasets/join/splice_run.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Becomes null when the closed dialog is deleted, so the next opening builds a new one with a
// fresh list of datasets.
QPointer<SpliceWindow>& the_window() {
    static QPointer<SpliceWindow> window;
    return window;
}

} // namespace

SpliceWindow::SpliceWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_splice");
    setWindowTitle("Splice Datasets");
    setAttribute(Qt::WA_DeleteOnClose);

    main_list = new QComboBox(this);
    main_list->setObjectName("main_list");
    second_list = new QComboBox(this);
    second_list->setObjectName("second_list");
    for (const QByteArray& name : registry_dataset_names()) {
        main_list->addItem(from_cp1252(name));
        second_list->addItem(from_cp1252(name));
    }
    // With an empty registry both lists stay at -1 and their text is empty. Otherwise both start
    // on the same dataset, which run_splice turns down because the second must end later than the
    // main one.
    main_list->setCurrentIndex(main_list->count() > 0 ? 0 : -1);
    second_list->setCurrentIndex(second_list->count() > 0 ? 0 : -1);
    note = new QTextBrowser(this);
    note->setObjectName("note");
    note->setPlainText("The new dataset keeps every sample of the Main dataset and carries on at "
                       "its period until the last sample of the second dataset. Samples before "
                       "the second dataset starts hold No Data; from there on the samples take "
                       "the second dataset's values one by one.");
    note->setMaximumHeight(90);
    splice_button = new QPushButton("Splice", this);
    cancel_button = new QPushButton("Cancel", this);

    auto* form = new QFormLayout;
    auto* main_label = new QLabel("Select Main dataset", this);
    main_label->setBuddy(main_list);
    auto* second_label = new QLabel("Select dataset to Splice on to Main dataset", this);
    second_label->setBuddy(second_list);
    form->addRow(main_label, main_list);
    form->addRow(second_label, second_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(splice_button);
    buttons->addWidget(cancel_button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(splice_button, &QPushButton::clicked, this, &SpliceWindow::press_splice);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

// On false the dialog stays open with both choices intact, so the user can change one and press
// again.
void SpliceWindow::press_splice() {
    if (run_splice(to_cp1252(main_list->currentText()), to_cp1252(second_list->currentText())))
        close();
}

SpliceWindow* open_zelk_splice() {
    QPointer<SpliceWindow>& window = the_window();
    // An open dialog skips this block and keeps its choices, size and position. A new one has no
    // parent and relies on WA_DeleteOnClose to be freed.
    if (!window) {
        window = new SpliceWindow;
        window->adjustSize();
        centre_on_screen(*window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace zelk
