#include "PersistedStore.h"

#include "KeyValueStorage.h"
#include "StorageLog.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcStorage, "aurelo.storage")

PersistedStore::PersistedStore(QString key, KeyValueStorage &storage, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_storage(storage)
{ }

PersistedStore::~PersistedStore() = default;

void PersistedStore::startHydration()
{
    m_storedText = m_storage.read(m_key);
    QMetaObject::invokeMethod(this, &PersistedStore::hydrate, Qt::QueuedConnection);
}

std::function<void()> PersistedStore::onFinishHydration(std::function<void()> listener)
{
    const quint64 id = m_nextListenerId++;
    m_finishListeners.emplace_back(id, std::move(listener));
    return [store = QPointer<PersistedStore>(this), id] {
        if (!store)
            return;
        std::erase_if(store->m_finishListeners,
                      [id](const auto &entry) { return entry.first == id; });
    };
}

QByteArray PersistedStore::envelope() const
{
    QByteArray text;
    appendEnvelope(text);
    return text;
}

void PersistedStore::appendEnvelope(QByteArray &out) const
{
    out.append("{\"state\":");
    appendStateJson(out);
    out.append(",\"version\":0}");
}

void PersistedStore::hydrate()
{
    if (m_storedText) {
        const QByteArray text = *std::exchange(m_storedText, std::nullopt);
        switch (applyStored(text)) {
        case Stored::Applied: Q_EMIT changed(); break;
        case Stored::NotApplied: m_unapplied = text; break;
        case Stored::OtherVersion:
            m_unapplied = text;
            qCWarning(lcStorage, "State loaded from storage couldn't be migrated since no migrate "
                                 "function was provided");
            break;
        case Stored::Unreadable:
            // The store keeps its defaults and never reports hydrated for this run.
            m_unapplied = text;
            return;
        case Stored::Pending: return;
        }
    }
    markHydrated();
}

void PersistedStore::finishHydration()
{
    Q_ASSERT(!m_hydrated);
    Q_EMIT changed();
    markHydrated();
}

void PersistedStore::markHydrated()
{
    m_hydrated = true;
    Q_EMIT hydrated();
    // Each listener runs once: take them all out before calling any.
    const auto listeners = std::exchange(m_finishListeners, {});
    for (const auto &[id, listener] : listeners)
        listener();
}

void PersistedStore::commit()
{
    Q_EMIT changed();
    write();
}

void PersistedStore::write()
{
    if (m_unapplied) {
        if (!m_storage.keepAside(m_key, *m_unapplied))
            return; // leave the old text in place rather than lose it
        m_unapplied.reset();
    }
    // A failed write is not reported and keeps the change in memory; the next write stores the
    // whole state again.
    m_writeBuffer.truncate(0);
    appendEnvelope(m_writeBuffer);
    m_storage.write(m_key, m_writeBuffer);
}
