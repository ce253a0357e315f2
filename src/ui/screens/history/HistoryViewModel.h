#pragma once

#include "HistoryListModel.h"
#include "HistorySearch.h"
#include "ui/components/DialogQueue.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQmlIntegration>

#include <optional>

class Clock;
class MoodStore;
class TagStore;

// The history tab: every recorded day, latest first, found by what was written, and deleting a
// day after a confirmation. It reads and deletes only; days are recorded elsewhere.
class HistoryViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(HistoryListModel *rows READ rows CONSTANT)
    // The rows the list shows: all of them, or those the search finds.
    Q_PROPERTY(HistorySearch *search READ search CONSTANT)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)
    Q_PROPERTY(int holdInterval READ holdInterval CONSTANT)

public:
    // How long a row is held down before it offers to delete its day.
    static constexpr int holdMsecs = 400;

    explicit HistoryViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        const Clock &clock;
    };
    explicit HistoryViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] HistoryListModel *rows() { return &*m_rows; }
    [[nodiscard]] HistorySearch *search() { return &*m_search; }
    [[nodiscard]] bool isEmpty() const { return m_empty; }
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString hint();
    [[nodiscard]] static QString emptyText();
    [[nodiscard]] static QString deleteTitle();
    // Names the day asked about.
    [[nodiscard]] static QString deleteMessage(const QString &entryDate);
    [[nodiscard]] static QString deleteLabel();
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }
    [[nodiscard]] static int holdInterval() { return holdMsecs; }

    // A row was held: asks whether to delete its day. On "删除" the day's entry goes, and its
    // date is queued as deleted for the next sync; "取消" changes nothing.
    Q_INVOKABLE void requestDelete(const QString &entryDate);
    // Where pressing a row leads: that day on the record screen.
    Q_INVOKABLE static QString recordPath(const QString &entryDate);

Q_SIGNALS:
    void emptyChanged();

private:
    void updateEmpty();
    void remove(const QString &entryDate);

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    std::optional<HistoryListModel> m_rows;
    std::optional<HistorySearch> m_search;
    bool m_empty = true;
    DialogQueue m_dialogs;
};
