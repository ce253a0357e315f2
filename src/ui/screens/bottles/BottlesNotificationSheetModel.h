#pragma once

#include "BottlesNotificationListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;

// The sheet of notifications about the user's own bottles. Opening it loads the list afresh;
// until the answer arrives it shows the list loaded before. Nothing is marked as read.
class BottlesNotificationSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesViewModel")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(BottlesNotificationListModel *list READ list CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)

public:
    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
        AuthStore &auth;
    };
    explicit BottlesNotificationSheetModel(QObject *parent = nullptr);
    // Once, before any other call.
    void attach(Stores stores);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] BottlesNotificationListModel *list() { return &m_list; }
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString emptyText();
    [[nodiscard]] static QString closeLabel();

    void open();
    // "关闭", Escape or a press on the dimmed window.
    Q_INVOKABLE void close();
    // The session ended: the sheet closes, the list empties, answers still on their way are
    // dropped.
    void reset();

Q_SIGNALS:
    void openChanged();

private:
    QCoro::Task<> load(quint64 session);

    std::optional<Stores> m_stores;
    BottlesNotificationListModel m_list;
    bool m_open = false;
    quint64 m_session = 0;
};
