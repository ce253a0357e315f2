#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

class QLocalSocket;

// Makes a second start of the program hand over to the first one: the first listens on a local
// socket named after its data folder, in a folder only this user can enter; a later start that
// reaches it asks it to raise its window, or also to open its record screen, and ends. Both ends
// check that the other is a process of the same user, so no other user can take the hand-over or
// send one.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Request {
        Raise = 0x1,
        // Open the record screen: a start from a pressed reminder.
        Record = 0x2,
    };
    Q_DECLARE_FLAGS(Requests, Request)

    // `user`: whose processes may hand over; this process's own user.
    explicit SingleInstance(const QString &dataFolder, uid_t user = ::geteuid(),
                            QObject *parent = nullptr);

    // True when a running instance of this user was reached and took on `requests`.
    [[nodiscard]] bool askRunning(Requests requests) const;
    // Starts answering later starts; call once this process owns the data folder.
    bool listen();

    // The socket's path; empty when no folder of this user's own is to be had, and then there
    // is no hand-over.
    [[nodiscard]] QString serverName() const { return m_name; }

    // A folder only this user can enter: the session's runtime folder (XDG_RUNTIME_DIR), else one
    // of our own in the temporary folder; empty when neither can be trusted.
    static QString privateFolder();

Q_SIGNALS:
    void raiseRequested();
    void recordRequested();

private:
    void answer(QLocalSocket *socket);
    void take(QLocalSocket *socket, QByteArray message);

    QString m_name;
    uid_t m_user;
    QLocalServer m_server;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleInstance::Requests)
