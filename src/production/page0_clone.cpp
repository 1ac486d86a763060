/*
 * Keeps page 0 of a listed log file, writes it into the connected logger, and turns polynomial
 * coefficients into text. The clone runs in two steps that share one Page0ToClone service object:
 * clone_select fills or clears it, and clone_page0 refuses, asks or sends according to what it
 * holds. The polynomial displays are separate from this: one reads its page from the logger at
 * each call, the other formats the values already in polydisp.
 */
#include "production/page0_clone.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/write_commands.h"
#include "logger_model/codecs.h"
#include "platform/cp1252.h"
#include "platform/wait.h"
#include "production/diagnostic_tools.h"
#include "production/log_inspectors.h"

#include <QFileInfo>

namespace zelk {

namespace {

constexpr int kPage = 256;
constexpr int kStatusByte = 5; // byte 6, counted from 1
constexpr int kPolynomials = 3;
constexpr int kPolynomialBytes = 33;
constexpr int kMostCoefficients = 8;
constexpr qint64 kAfterPolyReadMs = 1000;

// Ten fixed decimals, then the trailing zeros and a bare point are removed: 2.5 becomes
// "2.5000000000" and leaves "2.5". The chopping stops at the point, so 100 keeps its zeros. A tiny
// negative value rounds to "-0" and is shown as "0".
QByteArray plain_decimal(double v) {
    QByteArray text = QByteArray::number(v, 'f', 10);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray scientific(double v) {
    return QByteArray::number(v, 'E', 6);
}

qint64 coefficient_pattern(const QByteArray& page, int from) {
    return StringToInt(page.mid(from, 4));
}

// The type and serial number a page 0 names.
struct Identity {
    qint64 type = 0, serial = 0;
};
// Needs at least five bytes, which a whole kept page has: the type is index 0 and the serial
// number indexes 2 to 4. The quint8 keeps types above 127 from turning negative.
Identity identity_of(const QByteArray& page0) {
    return {quint8(page0[0]), StringToInt(page0.mid(2, 3))};
}

QByteArray identity_text(const Identity& id) {
    return "type " + QByteArray::number(id.type) + ", serial number " +
           QByteArray::number(id.serial).rightJustified(7, '0');
}

// Asks before the clone gives the connected logger another logger's identity.
bool identity_accepted(const QByteArray& page0) {
    const Identity from = identity_of(page0);
    Publics& p = app().publics;
    TableAccess& t = app().tables();
    // Both conditions must hold before the record counts as the connected logger's; otherwise the
    // user is asked even when type and serial number would match.
    const bool known = p.sys_connected && t.field("master", "live").toBool();
    const Identity to{t.field("master", "logtype").toLongLong(),
                      t.field("master", "serialnum").toByteArray().trimmed().toLongLong()};
    if (known && from.type == to.type && from.serial == to.serial) return true;
    QByteArray text = "The Log File's page 0 is of " + identity_text(from) + ".\r";
    text += known ? "The connected logger is of " + identity_text(to) + ".\r"
                  : QByteArray("The connected logger's type and serial number are not known.\r");
    text += "\rCopy that serial number and type into the connected logger?";
    return app().dialogs().ask(text, kCloneTitle, MessageIcon::Question, Buttons::YesNo) ==
           Answer::Yes;
}

void stop_box(const QByteArray& text) {
    app().display().message_box(text, kCloneFailTitle, MessageIcon::Stop);
}

} // namespace

Page0ToClone& page0_to_clone() {
    return app().service<Page0ToClone>();
}

std::optional<QByteArray> clone_select(const QString& path) {
    QByteArray page0;
    std::optional<QByteArray> text = logview_select(path, &page0);
    if (!text) return text;
    Page0ToClone& kept = page0_to_clone();
    // One of page and missing is filled and the other cleared, because loaded() goes by the size
    // of page alone and clone_page0 shows missing when there is no page.
    if (page0.size() == kPage) {
        kept.page = page0;
        kept.missing.clear();
    } else {
        kept.page.clear();
        kept.missing = "The Log File " + to_cp1252(QFileInfo(path).fileName()) + " ends " +
                       QByteArray::number(page0.size()) +
                       " bytes into page 0: there is no whole page 0 to clone";
    }
    return text;
}

bool clone_page0() {
    Page0ToClone& kept = page0_to_clone();
    if (!kept.loaded()) {
        stop_box(kept.missing.isEmpty()
                     ? QByteArray("No Log File has been selected: there is no page 0 to clone")
                     : kept.missing);
        return false;
    }
    if (!identity_accepted(kept.page)) return false;
    app().display().message_box("Byte 6 changed to 0 to stop logger and prevent data overwrite",
                                kCloneTitle, MessageIcon::Information);
    // The kept page itself is changed, so it stays stopped for a later clone of the same
    // selection, whether or not this write succeeds.
    kept.page[kStatusByte] = 0;

    bool written = false;
    {
        // The exchange ends with this block, before an outcome box waits for the user.
        Exchange exchange;
        written = paced_page_write(exchange.t(), page0_write(false), [&kept] { return kept.page; });
    }
    const QByteArray& why = app().publics.errormessage;
    if (!written) {
        // A longer message that begins with these words is cut down to them; other reasons are
        // shown whole.
        if (why.startsWith("Checksum not received"))
            stop_box("Checksum not received");
        else
            stop_box(why);
        return false;
    }
    app().publics.errormessage = "Page 0 Write OK";
    app().display().message_box("Page 0 Write OK\rPage 0 has been cloned", kCloneTitle,
                                MessageIcon::Information);
    return true;
}

// Each polynomial has a block of 33 bytes: a count and room for eight coefficients of four bytes,
// 1 + 8 * 4. The third coefficient of polynomial 2 (n = 1, s = 2) therefore starts at index 33 + 1
// + 8 = 42. A block that begins past the end of a short page counts as 0 coefficients.
QByteArray poly_page_text(const QByteArray& page) {
    QByteArray text;
    for (int n = 0; n < kPolynomials; ++n) {
        const int base = kPolynomialBytes * n;
        const int count = base < page.size() ? quint8(page[base]) : 0;
        text += "Poly " + QByteArray::number(n + 1) +
                " # of Coefficients = " + QByteArray::number(count) + '\r';
        // A count of 9 or more cannot fit its block, so its values are left out; the next
        // polynomial is still listed, as its base does not depend on this count.
        if (count > kMostCoefficients) continue;
        for (int s = 0; s < count; ++s)
            text += plain_decimal(getfloat(coefficient_pattern(page, base + 1 + 4 * s))) + '\r';
    }
    return text;
}

std::optional<QByteArray> display_poly_page_text() {
    const std::optional<QByteArray> page = getpage(kPolynomialPage);
    // The wait comes before the result is tested, so a failed read is followed by it too.
    pause(kAfterPolyReadMs);
    if (!page) {
        app().display().message_box(app().publics.errormessage, {}, MessageIcon::None);
        return std::nullopt;
    }
    // Cuts off bytes that come after the 256 of the page, such as its checksum.
    return poly_page_text(page->left(kPage));
}

QByteArray polydisp1_text() {
    static const char* const heads[5] = {"C.......   ", "X.......   ", "X^2...   ", "X^3...   ",
                                         "X^4...   "};
    static const char* const probes[3] = {"Pt100", "Pt500", "Pt1000"};
    const PolynomialPage& p = polydisp();
    QByteArray text;
    for (int probe = 0; probe < 3; ++probe) {
        if (probe) text += '\r';
        text += QByteArray(probes[probe]) + '\r';
        for (int term = 0; term < 5; ++term)
            text += QByteArray(heads[term]) + scientific(p.values[size_t(5 * probe + term)]) + '\r';
    }
    return text;
}

} // namespace zelk
