/*
 * Joins the journal's stores to the history screen. attach() builds the row list and the search
 * over it, and the row list's signals lead to updateEmpty(), which keeps a stored flag. Deleting
 * goes from requestDelete() through the dialog queue to remove(), which touches the mood store
 * only.
 */
#include "HistoryViewModel.h"

#include "journal/DateKeys.h"
#include "journal/MoodStore.h"
#include "ui/app/StoreAccess.h"

HistoryViewModel::HistoryViewModel(QObject *parent)
    : QObject(parent)
{ }

HistoryViewModel::HistoryViewModel(Stores stores, QObject *parent)
    : HistoryViewModel(parent)
{
    attach(stores);
}

void HistoryViewModel::classBegin()
{
    // QML calls this before it sets the object's properties, so the optionals behind rows() and
    // search() are filled by then.
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.clock()});
}

void HistoryViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    m_rows.emplace(stores.mood, stores.clock);
    // The search is built on *m_rows, so the rows must be emplaced first.
    m_search.emplace(*m_rows, stores.tags);
    // Set directly and before the connections, so attaching emits no emptyChanged.
    m_empty = m_rows->rowCount() == 0;
    connect(&*m_rows, &QAbstractItemModel::modelReset, this, &HistoryViewModel::updateEmpty);
    connect(&*m_rows, &QAbstractItemModel::rowsInserted, this, &HistoryViewModel::updateEmpty);
    connect(&*m_rows, &QAbstractItemModel::rowsRemoved, this, &HistoryViewModel::updateEmpty);
}

QString HistoryViewModel::title()
{
    return QStringLiteral("历史");
}

QString HistoryViewModel::recordPath(const QString &entryDate)
{
    return u"/record?date=" + entryDate;
}

QString HistoryViewModel::hint()
{
    return QStringLiteral("长按某天可删除");
}

QString HistoryViewModel::emptyText()
{
    return QStringLiteral("还没有记录，从今天开始吧");
}

QString HistoryViewModel::deleteTitle()
{
    return QStringLiteral("删除这天的记录？");
}

QString HistoryViewModel::deleteMessage(const QString &entryDate)
{
    return DateKeys::formatDate(entryDate) + u" 的心情记录将被删除，不可恢复。";
}

QString HistoryViewModel::deleteLabel()
{
    return QStringLiteral("删除");
}

void HistoryViewModel::requestDelete(const QString &entryDate)
{
    m_dialogs.confirm(deleteTitle(), deleteMessage(entryDate), deleteLabel(),
                      [this, entryDate] { remove(entryDate); });
}

void HistoryViewModel::remove(const QString &entryDate)
{
    // The service hears of it from SyncSchedule, which follows the journal.
    m_stores->mood.remove(entryDate);
}

void HistoryViewModel::updateEmpty()
{
    const bool empty = m_rows->rowCount() == 0;
    // Going from 5 rows to 4 keeps the flag false and emits nothing; going from 1 to 0 emits.
    if (empty == m_empty)
        return;
    m_empty = empty;
    Q_EMIT emptyChanged();
}
