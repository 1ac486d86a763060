/*
 * Opens browse dialogs over shared tables and the error log. Each opener builds a model around a
 * source function that finds the table again at every call, then hands the model to a window that
 * owns it. Some windows are shown and return at once, others run modally with exec. A close
 * callback, where given, shuts the table while the model still exists.
 */
#include "production/table_browse_window.h"

#include "production/weather_utilities.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/program_error.h"
#include "app/tables.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {

TableBrowseModel::Source shared_source(const QByteArray& alias) {
    // The alias is captured by value because the source outlives this call. Once the App is gone
    // or the table closed, it returns null and the model shows nothing.
    return [alias]() -> dbf::Table* {
        Tables* t = has_app() ? shared_tables() : nullptr;
        return t ? t->table(alias) : nullptr;
    };
}

QString proper(const QByteArray& alias) {
    QString name = QString::fromLatin1(alias);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

} // namespace

TableBrowseWindow::TableBrowseWindow(const QString& title, TableBrowseModel* model,
                                     std::function<void()> closed, QWidget* parent)
    : QDialog(parent), model_(model), closed_(std::move(closed)) {
    setWindowTitle(title);
    // The window deletes itself on closing, also after exec, so its pointer must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    // The parent link makes the model die with the window.
    model_->setParent(this);
    auto* layout = new QVBoxLayout(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setAccessibleName(title);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    if (model_->one_record()) view_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view_);
    resize(model_->one_record() ? 520 : 760, 460);
}

void TableBrowseWindow::done(int result) {
    if (closed_) {
        // The callback is taken out before it runs, so a nested `done` cannot run it again. It
        // comes before QDialog::done because it may still use the model.
        const auto closed = std::move(closed_);
        closed_ = nullptr;
        closed();
    }
    QDialog::done(result);
}

TableBrowseWindow* browse_shared_table(const QByteArray& alias) {
    // Tested before the window is built, so the throw leaves nothing to free.
    if (!shared_tables() || !shared_tables()->table(alias))
        throw ProgramError(52, "No table is open in the work area " + alias, alias);
    auto* window = new TableBrowseWindow(proper(alias), new TableBrowseModel(shared_source(alias)));
    centre_on_screen(*window);
    window->show();
    return window;
}

TableBrowseWindow* view_error_log() {
    const QString path = get_zelk_system_folder_path() + "zelkerrorlog.dbf";
    // The source and the close callback share ownership, which keeps the log alive after this
    // function returns.
    auto log = std::make_shared<dbf::Table>();
    if (!log->open(path)) throw ProgramError(1, "File does not exist: " + to_cp1252(path));
    log->go_bottom();
    // An empty log is at its end even after go_bottom; 0 then selects an empty grid instead of the
    // form.
    const qint64 last = log->eof() ? 0 : log->recno();
    const TableBrowseModel::Source source = [log] { return log->is_open() ? log.get() : nullptr; };
    auto* model = last > 0 ? new TableBrowseModel(source, last) : new TableBrowseModel(source);
    auto* window = new TableBrowseWindow("Zelkerrorlog", model, [log, model] {
        // Closing comes first: the source then gives null and the reload empties the model, where
        // the other order would fill it again.
        log->close();
        model->reload();
    });
    centre_on_screen(*window);
    window->show();
    return window;
}

void browse_master_record() {
    Tables* t = shared_tables();
    dbf::Table* master = t ? t->table("master") : nullptr;
    if (!master || master->eof()) return;
    auto* window = new TableBrowseWindow(
        "Master", new TableBrowseModel(shared_source("master"), master->recno()));
    window->setModal(true);
    centre_on_screen(*window);
    window->exec();
}

void vnsensor_hot_key() {
    if (!append_vnsensor_record()) return;
    auto* window =
        new TableBrowseWindow("Vnsensor", new TableBrowseModel(shared_source("vnsensor")),
                              [] { close_vnsensor_table(); });
    window->setModal(true);
    centre_on_screen(*window);
    window->exec();
}

} // namespace zelk
