#include "tasks/page_settings.h"

#include "tasks/delivery_settings.h"

#include <QSettings>

namespace zelk {

namespace {

QByteArray address(const QSettings& ini, const char* key, const QByteArray& fallback) {
    QByteArray v = ini.value(key).toString().trimmed().toUtf8();
    while (v.endsWith('/'))
        v.chop(1);
    return v.isEmpty() ? fallback : v;
}

} // namespace

PageSettings page_settings() {
    const QSettings ini(delivery_settings_path(), QSettings::IniFormat);
    PageSettings s;
    s.site = address(ini, "pages/site", kDefaultProductSite);
    s.compass = address(ini, "pages/compass", s.site);
    return s;
}

QByteArray task_wizard_page_url(const PageSettings& s) {
    return s.site + "/zizizez_task_wizard.html";
}

} // namespace zelk
