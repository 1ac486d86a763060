// The windows and procedures of other subsystems that the menu, the toolbar and the main window
// reach by their established names ("zelk_export", "zelk_view", "loaddata", "revo_engine"...).
// Each subsystem registers its entries when it is put to work; a name nobody registered leaves
// its menu bar or toolbar button disabled, and running it does nothing. One registry per App.
//
// Arguments travel as a QVariantList in the order the caller documents (for "view": top, left,
// caption, layout; for "zelk_view": layout; for "phonebook": "MENU"; for "command": the command
// text and the status message, with a bool result).
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QVariant>

#include <functional>
#include <map>

namespace zelk {

class Openers {
  public:
    using Run = std::function<QVariant(const QVariantList& args)>;
    struct Entry {
        Run run;                       // opens the window or runs the procedure
        std::function<bool()> is_open; // a window: whether it is open now (unset: never)
        std::function<void()> close;   // a window: closes it when open
        std::function<void()> raise;   // a window: brings the open one to the front
    };

    // Registers (or replaces) an entry; one without `run` removes the name. Names are compared
    // without regard to letter case.
    void set(QByteArrayView name, Entry entry);
    void set(QByteArrayView name, Run run) { set(name, Entry{std::move(run), {}, {}, {}}); }
    void remove(QByteArrayView name) { set(name, Entry{}); }

    bool has(QByteArrayView name) const;
    // The names of the windows registered (entries with is_open), in lower case.
    QByteArrayList window_names() const;
    // Every name registered, in lower case, sorted.
    QByteArrayList names() const;
    // The result of the entry; an invalid QVariant when the name is not registered.
    QVariant run(QByteArrayView name, const QVariantList& args = {}) const;
    bool is_open(QByteArrayView name) const;
    void close(QByteArrayView name) const;
    // Brings the window to the front; false when it has no such action.
    bool raise(QByteArrayView name) const;

    // Told after every change, so windows can refresh what they enable. Returns an id.
    int add_listener(std::function<void()> listener);
    void remove_listener(int id);

  private:
    const Entry* find(QByteArrayView name) const;

    QHash<QByteArray, Entry> entries_;
    std::map<int, std::function<void()>> listeners_;
    int next_listener_ = 1;
};

// The current App's registry.
Openers& openers();

} // namespace zelk
