/*
 * Fills a combo box with the location datasets and archives, re-activates or deletes the chosen
 * one. Each list entry carries its record number; chosen() hands it to choose_location(), and the
 * LocationState that comes back decides which buttons show. mark_location() and delete_location()
 * are given no record number, so a choice has to be made before either is called.
 */
#include "zelkmod/location_edit_window.h"

#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/dataset_selection.h"
#include "zelkmod/zelk2_module.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace zelk {

location_edit::location_edit(QWidget* parent) : QDialog(parent) {
    setObjectName("location_edit");
    setWindowTitle("Form1");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    auto* caption = new QLabel("Location", this);
    locations = new QComboBox(this);
    caption->setBuddy(locations);
    state = new QLabel(this);
    state->setObjectName("state");
    archive = new QPushButton("Mark as Archive", this);
    active = new QPushButton("Mark as Active", this);
    remove = new QPushButton("Delete", this);
    leave = new QPushButton("Exit", this);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(locations, 0, 1, 1, 3);
    grid->addWidget(state, 1, 0, 1, 4);
    grid->addWidget(archive, 2, 0);
    grid->addWidget(active, 2, 1);
    grid->addWidget(remove, 2, 2);
    grid->addWidget(leave, 2, 3);

    open_location_editor();
    fill();
    // Called directly because activated fires only when the user picks an entry, not on the
    // setCurrentIndex() in fill().
    chosen(locations->currentIndex());
    connect(locations, &QComboBox::activated, this, &location_edit::chosen);
    connect(archive, &QPushButton::clicked, this, [this] {
        // The visible buttons and the label text serve as the current state. isVisible() is also
        // false for a shown button in a hidden window, so this needs the editor to be on screen.
        const LocationState s = mark_location(
            true, {archive->isVisible(), active->isVisible(), to_cp1252(state->text())});
        archive->setVisible(s.archive_shown);
        active->setVisible(s.active_shown);
    });
    connect(active, &QPushButton::clicked, this, [this] {
        const LocationState s = mark_location(
            false, {archive->isVisible(), active->isVisible(), to_cp1252(state->text())});
        archive->setVisible(s.archive_shown);
        active->setVisible(s.active_shown);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // A delete that fails leaves the list and the choice as they were.
        if (delete_location()) {
            fill();
            chosen(locations->currentIndex());
        }
    });
    connect(leave, &QPushButton::clicked, this, [this] {
        leave_location_editor();
        close();
    });
}

void location_edit::fill() {
    // The current record's location is the one chosen first.
    dbf::Table* m1 = zelk2_table("master1");
    // Without master1 this is 0, which matches no record, so the first entry stays chosen.
    const qint64 current = m1 ? m1->recno() : 0;
    locations->clear();
    int current_index = 0;
    for (const LocationEntry& e : location_entries()) {
        locations->addItem(from_cp1252(e.location), e.recno);
        // With entries for records 4, 9 and 12 and record 9 current, the index becomes 1.
        if (e.recno == current) current_index = locations->count() - 1;
    }
    // An empty list gives index -1, for which chosen() hides both buttons and clears the label.
    locations->setCurrentIndex(locations->count() ? current_index : -1);
}

void location_edit::chosen(int index) {
    if (index < 0) {
        archive->hide();
        active->hide();
        state->clear();
        return;
    }
    const LocationState s = choose_location(locations->itemData(index).toLongLong());
    archive->setVisible(s.archive_shown);
    active->setVisible(s.active_shown);
    state->setText(from_cp1252(s.label));
}

location_edit* location_edit::open(QWidget* parent) {
    static QPointer<location_edit> window;
    // Closing also deletes the window (WA_DeleteOnClose), and the QPointer turns null by itself,
    // so a window closed by the user is not touched here.
    if (window) window->close();
    window = new location_edit(parent);
    centre_on_screen(*window);
    window->show();
    window->raise();
    return window;
}

} // namespace zelk
