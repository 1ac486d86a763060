#include "front/help_window.h"

#include "app/app.h"
#include "app/publics.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace zelk {

namespace {

QPointer<QTextBrowser>& viewer() {
    static QPointer<QTextBrowser> window;
    return window;
}

} // namespace

QString help_page_path(const QString& name) {
    return app().publics.folder_exe + "help/" + name + ".html";
}

void show_help(int context) {
    show_help_page(QString::number(context));
}

void show_help_page(const QString& name) {
    QPointer<QTextBrowser>& window = viewer();
    if (!window) {
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName("zelk_help");
        window->setWindowTitle("ZiziZez Help");
        window->setOpenExternalLinks(true);
        window->resize(640, 520);
    }
    const QString path = help_page_path(name);
    if (QFileInfo::exists(path))
        window->setSource(QUrl::fromLocalFile(path));
    else
        window->setHtml(
            QStringLiteral("<h3>ZiziZez Help</h3><p>The help page \"%1\" is not "
                           "installed.</p><p>Help pages belong in %2</p>")
                .arg(name.toHtmlEscaped(), (app().publics.folder_exe + "help/").toHtmlEscaped()));
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace zelk
