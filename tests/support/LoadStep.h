#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Runs now the load step that a store queued for the event loop when it was created. A test that
// looks at a store after that step (a store whose text is unreadable never reports hydrated)
// needs no timer.
inline void runLoadStep(QObject &store)
{
    QCoreApplication::sendPostedEvents(&store, QEvent::MetaCall);
}
