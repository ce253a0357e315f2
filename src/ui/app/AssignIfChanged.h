#pragma once

#include <QObject>

#include <utility>

// Sets a property's member and notifies only when the value really changed: a redraw that lands
// on the same figures then rebuilds nothing in the view.
template <typename Owner, typename T, typename U>
void assignIfChanged(Owner *owner, T &member, U &&value, void (Owner::*notify)())
{
    if (member == value)
        return;
    member = std::forward<U>(value);
    Q_EMIT(owner->*notify)();
}
