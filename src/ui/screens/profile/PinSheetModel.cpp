/*
 * Keeps the PIN sheet's purpose, lock and open state, announced together by changed(); a null lock
 * opens nothing.
 */
#include "PinSheetModel.h"

void PinSheetModel::openFor(PinPadModel::Purpose purpose, PinLock *lock)
{
    if (!lock)
        return;
    m_purpose = purpose;
    m_lock = lock;
    m_open = true;
    Q_EMIT changed();
}

void PinSheetModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT changed();
}
