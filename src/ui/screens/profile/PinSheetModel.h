#pragma once

#include "ui/components/PinPadModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The profile's PIN sheet: open for one purpose at a time (setting a PIN to switch the lock
// on, removing it to switch the lock off, changing it). What the pad does goes straight to the
// PinLock, so the switch follows the store and closing the sheet early changes nothing.
class PinSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the profile view-model holds the sheet")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(PinPadModel::Purpose purpose READ purpose NOTIFY changed)
    Q_PROPERTY(PinLock *pinLock READ pinLock NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] PinPadModel::Purpose purpose() const { return m_purpose; }
    [[nodiscard]] PinLock *pinLock() const { return m_lock; }

    void openFor(PinPadModel::Purpose purpose, PinLock *lock);
    // However the sheet was left: done, Escape or a press beside it.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    bool m_open = false;
    PinPadModel::Purpose m_purpose = PinPadModel::Purpose::Create;
    QPointer<PinLock> m_lock;
};
