#include "PersistedStore.h"

#include "FileProblem.h"
#include "KeyValueStorage.h"
#include "StorageLog.h"

#include <QPointer>

#include <cerrno>
#include <new>

Q_LOGGING_CATEGORY(lcStorage, "aurelo.storage")

PersistedStore::PersistedStore(QString key, KeyValueStorage &storage, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_storage(storage)
{ }

PersistedStore::~PersistedStore() = default;

void PersistedStore::startHydration(ApplyStep step)
{
    takeRead(m_storage.read(m_key));
    if (step == ApplyStep::Next)
        QMetaObject::invokeMethod(this, &PersistedStore::hydrate, Qt::QueuedConnection);
}

void PersistedStore::startHydrationAside()
{
    m_readingAside = m_readAsideDone.get_future();
}

std::optional<QByteArray> PersistedStore::readAside()
{
    StoredRead read(std::nullopt);
    try {
        read = m_storage.read(m_key);
    } catch (const std::bad_alloc &) {
        read = StoredRead::unreadable(FileProblem::fromError(ENOMEM));
    }
    // A copy shares the text; the store's thread may take the original as soon as it is told.
    std::optional<QByteArray> text = read.text;
    m_readAside.emplace(std::move(read));
    m_readAsideDone.set_value();
    return text;
}

void PersistedStore::awaitReadAside()
{
    if (!m_readingAside.valid())
        return;
    // Only as long as the read of one file: what a read on this thread would have taken.
    m_readingAside.get();
    takeRead(std::move(*std::exchange(m_readAside, std::nullopt)));
}

void PersistedStore::takeRead(StoredRead read)
{
    m_storedText = std::move(read.text);
    if (read.failure) {
        qCWarning(lcStorage).noquote()
            << "Stored" << m_key
            << QString(u"cannot be read (" % *read.failure %
                       u"); it is left as it is and nothing is saved over it");
        m_unreadable = QStringLiteral("已保存的数据无法读取（%1），为免覆盖它，这次没有保存。")
                           .arg(*read.failure);
    }
}

// Returns a function that removes the listener and does nothing once the store is gone or the
// listener has been taken out to run. Adding a listener after hydration does not call it.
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
    out.append(kEnvelopeHead);
    appendStateJson(out);
    out.append(kEnvelopeTail);
}

void PersistedStore::applyStoredNow()
{
    // The queued hydrate() still arrives later, finds the load done and returns.
    if (m_load == Load::Waiting)
        hydrate();
}

void PersistedStore::hydrate()
{
    awaitReadAside();
    switch (std::exchange(m_load, Load::Done)) {
    case Load::Waiting: break;
    case Load::Done: return;
    case Load::Abandoned:
        if (!m_unreadable)
            markHydrated();
        return;
    }
    if (m_unreadable)
        return; // like a text that is not JSON: defaults, and never hydrated this run
    if (m_storedText) {
        const QByteArray text = *std::exchange(m_storedText, std::nullopt);
        switch (applyStored(text)) {
        case Stored::Applied: Q_EMIT changed(); break;
        case Stored::AppliedInPart:
            m_unapplied = text;
            qCWarning(lcStorage).noquote()
                << "Stored" << m_key
                << "holds a member that could not be taken; a copy is kept before it is replaced";
            Q_EMIT changed();
            break;
        case Stored::NotApplied: m_unapplied = text; break;
        case Stored::OtherVersion:
            m_unapplied = text;
            qCWarning(lcStorage).noquote()
                << "Stored" << m_key
                << "is of another version than this program writes; it starts from the defaults, "
                   "and a copy is kept before it is replaced";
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
    // Slots run before the state is turned into text, so what they change is saved too.
    Q_EMIT changed();
    write();
}

// Saves text the caller has already built. It must hold the whole state, since it replaces the
// stored value whole.
void PersistedStore::commit(const QByteArray &envelope)
{
    Q_EMIT changed();
    write(&envelope);
}

void PersistedStore::abandonLoad()
{
    // The text was read but its step has not run: what is written now does not hold it.
    m_load = Load::Abandoned;
    if (m_storedText)
        m_unapplied = std::exchange(m_storedText, std::nullopt);
}

void PersistedStore::write(const QByteArray *prepared)
{
    awaitReadAside();
    if (m_load == Load::Waiting)
        abandonLoad();
    if (m_unreadable) {
        m_writeFailure = m_unreadable;
        return;
    }
    if (m_unapplied) {
        const WriteOutcome kept = m_storage.keepAside(m_key, *m_unapplied);
        if (!kept) {
            // Leave the old text in place rather than lose it.
            m_writeFailure =
                QStringLiteral("无法先留存一份原有的数据（%1），为免丢失它，这次没有保存。")
                    .arg(*kept.failure);
            return;
        }
        m_unapplied.reset();
    }
    // A failed write keeps the change in memory; the next write stores the whole state again.
    if (!prepared) {
        m_writeBuffer.truncate(0);
        appendEnvelope(m_writeBuffer);
        prepared = &m_writeBuffer;
    }
    const WriteOutcome written = m_storage.write(m_key, *prepared);
    if (!written) {
        m_writeFailure = written.failure->isEmpty()
                             ? QStringLiteral("无法写入本机的存储。")
                             : QStringLiteral("无法写入本机的存储（%1）。").arg(*written.failure);
    } else {
        m_writeFailure.reset();
    }
}
