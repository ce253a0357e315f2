#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// Makes a second start of the program raise the window of the first one: the first listens on a
// local socket named after its data folder; a later start that reaches it asks it to raise its
// window and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

    // True when a running instance was reached and told to raise its window.
    [[nodiscard]] bool askRunningToRaise() const;
    // Starts answering later starts; call once this process owns the data folder.
    bool listen();

    [[nodiscard]] QString serverName() const { return m_name; }

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer m_server;
};
