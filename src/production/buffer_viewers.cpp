/*
 * Lists two of the App's shared download buffers as text and passes the opening and saving of
 * datasets on to the dataset routines. The listings read the buffers afresh at each call and keep
 * no copy.
 */
#include "production/buffer_viewers.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "datasets/dataset_hooks.h"
#include "datasets/zelk7ds_file.h"

#include <QDir>

namespace zelk {

namespace {

constexpr int kPagesListed = 20;
constexpr int kBytesListed = 26;

} // namespace

QByteArray raw_data_listing() {
    const std::vector<QByteArray>& raw = app().publics.raw_data;
    QByteArray text;
    for (int n = 1; n <= kPagesListed; ++n) {
        text += "Page " + QByteArray::number(n);
        // The size test must come first, as the vector may hold fewer than 20 pages: with 3 pages,
        // entries 4 to 20 are listed as blank.
        const bool held = size_t(n) <= raw.size() && !raw[size_t(n - 1)].isEmpty();
        if (!held) {
            text += "   Blank (type not C)\r\n";
            continue;
        }
        const QByteArray& page = raw[size_t(n - 1)];
        text += "   ";
        for (int i = 0; i < kBytesListed; ++i) {
            if (i) text += ',';
            // The cast keeps bytes above 127 positive (0xF0 shows as 240, not -16); a page shorter
            // than 26 bytes is filled up with zeros.
            const int value = i < page.size() ? quint8(page[i]) : 0;
            text += QByteArray::number(value).rightJustified(3, ' ');
        }
        text += "\r\n";
    }
    return text;
}

QByteArray adownloadpages_listing() {
    const std::vector<qint64>& pages = app().publics.adownloadpages;
    QByteArray text;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Page numbers start at 2: 0 is the empty entry of a list never planned.
        const QByteArray page = pages[i] > 0 ? QByteArray::number(pages[i]) : "none";
        text += "aDownloadPages(" + QByteArray::number(qint64(i + 1)) + ")   = Raw Data(" + page +
                ")\r\n";
    }
    return text;
}

bool zelkds_open() {
    const QString folder = get_zelk_data_folder_path();
    app().display().message_box(folder.toLocal8Bit(), {}, MessageIcon::None);
    // This changes the current folder of the whole process, and it stays changed when the dialog
    // is cancelled.
    QDir::setCurrent(folder);
    FileRequest request;
    request.folder = folder;
    request.extensions = {"Zelk7DS"};
    request.button = "Load";
    request.title = "Load";
    const QString path = choose_file(request);
    if (path.isEmpty()) return false;
    return open_dataset(path);
}

QString zelkds_save() {
    return save_dataset();
}

} // namespace zelk
