#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

class QLocalSocket;

// Makes a second start of the program raise the window of the first one: the first listens on a
// local socket named after its data folder, in a folder only this user can enter; a later start
// that reaches it asks it to raise its window and ends. Both ends check that the other is a
// process of the same user, so no other user can take the hand-over or send one.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `user`: whose processes may hand over; this process's own user.
    explicit SingleInstance(const QString &dataFolder, uid_t user = ::geteuid(),
                            QObject *parent = nullptr);

    // True when a running instance of this user was reached and raised its window.
    [[nodiscard]] bool askRunningToRaise() const;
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

private:
    void answer(QLocalSocket *socket);

    QString m_name;
    uid_t m_user;
    QLocalServer m_server;
};
