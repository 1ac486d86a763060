/*
 * Maps names, compared in lower case, to callbacks that open, close, raise or query windows and
 * run procedures. Registration goes through set, which changes the map and then tells the
 * listeners. The calling methods look the entry up and, before running an action, copy its
 * callback, because the action may change the registry and destroy the stored one.
 */
#include "app/openers.h"

#include "app/app.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

QByteArray key(QByteArrayView name) {
    return name.toByteArray().toLower();
}

} // namespace

void Openers::set(QByteArrayView name, Entry entry) {
    if (entry.run)
        entries_.insert(key(name), std::move(entry));
    else
        entries_.remove(key(name));
    // A listener may add or remove listeners; call a copy.
    std::vector<std::function<void()>> calls;
    // The calls follow the order of registration, as ids only grow. A listener removed by an
    // earlier one in the same round is still called once more, so what it captures must outlive
    // the round.
    for (const auto& [id, listener] : listeners_)
        calls.push_back(listener);
    for (const auto& call : calls)
        call();
}

const Openers::Entry* Openers::find(QByteArrayView name) const {
    const auto it = entries_.constFind(key(name));
    return it == entries_.constEnd() ? nullptr : &it.value();
}

QByteArrayList Openers::names() const {
    QByteArrayList all = entries_.keys();
    std::sort(all.begin(), all.end());
    return all;
}

bool Openers::has(QByteArrayView name) const {
    return find(name) != nullptr;
}

QByteArrayList Openers::window_names() const {
    QByteArrayList names;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        if (it->is_open) names << it.key();
    std::sort(names.begin(), names.end());
    return names;
}

QVariant Openers::run(QByteArrayView name, const QVariantList& args) const {
    const Entry* entry = find(name);
    if (!entry) return {};
    // A copy: the entry may replace itself while it runs.
    const Run run = entry->run;
    return run(args);
}

bool Openers::is_open(QByteArrayView name) const {
    const Entry* entry = find(name);
    return entry && entry->is_open && entry->is_open();
}

void Openers::close(QByteArrayView name) const {
    const Entry* entry = find(name);
    // An entry without is_open cannot say whether it is open, so its close action runs regardless.
    if (entry && entry->close && (!entry->is_open || entry->is_open())) {
        const auto close = entry->close;
        close();
    }
}

bool Openers::raise(QByteArrayView name) const {
    const Entry* entry = find(name);
    if (!entry || !entry->raise) return false;
    const auto raise = entry->raise;
    // True means the action was called, not that a window came forward.
    raise();
    return true;
}

int Openers::add_listener(std::function<void()> listener) {
    // Ids are not reused, so removing an old one a second time cannot hit another listener.
    const int id = next_listener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void Openers::remove_listener(int id) {
    listeners_.erase(id);
}

Openers& openers() {
    return app().service<Openers>();
}

} // namespace zelk
