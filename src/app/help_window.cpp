/*
 * Shows help pages in one shared browser window and answers F1 through an event filter on the
 * application. The filter turns the widget that got the key into a context number by searching
 * upwards from it, and without one falls back to the installed page. Both ways end in
 * show_help_page, which builds the window when there is none. Page paths start from folder_exe, so
 * an App with that public filled must exist.
 */
#include "app/help_window.h"

#include "app/app.h"
#include "app/publics.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace zelk {

namespace {

// Closing the window deletes it (WA_DeleteOnClose), which sets this pointer to null; the next
// show_help_page then builds a new window.
QPointer<QTextBrowser>& viewer() {
    static QPointer<QTextBrowser> window;
    return window;
}

// A property that is not set does not convert and gives 0, so 0 cannot serve as a topic number.
int own_context(const QWidget* w) {
    bool ok = false;
    const int context = w->property("help_context").toInt(&ok);
    return ok ? context : 0;
}

class HelpKey final : public QObject {
  public:
    QString page;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // The key reaches the window system's window before the widget with the focus.
        const auto* w = qobject_cast<const QWidget*>(watched);
        // Returning false lets the key travel on to the widget with the focus, where this filter
        // sees it again.
        if (!w) return false;
        if (const int context = help_context_of(w))
            show_help(context);
        else
            show_help_page(page);
        // Ends the key here; otherwise it could pass on to parent widgets and open help again for
        // each.
        return true;
    }
};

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
        // The pages carry no style of their own: the names of fields and buttons stand out.
        window->document()->setDefaultStyleSheet("dt { font-weight: bold; margin-top: 4px; }");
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
    // A window already open may lie behind others, and show() alone would not bring it forward.
    window->raise();
    window->activateWindow();
}

QString shown_help_page() {
    const QTextBrowser* window = viewer();
    return window && window->isVisible() ? window->source().toLocalFile() : QString();
}

int help_context_of(const QWidget* w) {
    const QWidget* top = w ? w->window() : nullptr;
    // Stops below the top window, so that the child window in front is asked before the top's own
    // topic. A field without a topic on a page marked 275 gives 275, whatever the window carries.
    for (; w && w != top; w = w->parentWidget())
        if (const int context = own_context(w)) return context;
    if (!top) return 0;
    // A window of child windows: the child in front, when the keyboard is not inside one.
    if (const auto* area = top->findChild<QMdiArea*>())
        if (const QMdiSubWindow* sub = area->activeSubWindow())
            if (const int context = own_context(sub->widget() ? sub->widget() : sub))
                return context;
    return own_context(top);
}

void install_help_key(const QString& page) {
    static QPointer<HelpKey> key;
    // One filter serves the whole run; a second would be asked about the same keys. It belongs to
    // qApp, which must exist by now.
    if (!key) {
        key = new HelpKey;
        key->setParent(qApp);
        qApp->installEventFilter(key);
    }
    key->page = page;
}

} // namespace zelk
