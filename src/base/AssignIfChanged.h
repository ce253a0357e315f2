#pragma once

#include <QObject>

#include <utility>

// Sets a property's member and notifies only when the value really changed: a redraw that lands
// on the same figures then rebuilds nothing in the view. Returns whether it changed, for setters
// that have more to do after a change.
template <typename Owner, typename T, typename U>
bool assignIfChanged(Owner *owner, T &member, U &&value, void (Owner::*notify)())
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    Q_EMIT(owner->*notify)();
    return true;
}
