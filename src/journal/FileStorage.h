#pragma once

#include "KeyValueStorage.h"

#include <QString>

class Clock;

// One file per key, "<key>.json", in one folder. Every write replaces its file atomically, so a
// crash mid-write leaves either the old text or the new one.
class FileStorage final : public KeyValueStorage
{
public:
    FileStorage(QString folder, const Clock &clock);

    [[nodiscard]] std::optional<QByteArray> read(const QString &key) override;
    bool write(const QString &key, const QByteArray &text) override;
    bool keepAside(const QString &key, const QByteArray &text) override;

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString pathOf(const QString &key) const;

    // The program's data folder: AppDataLocation for the application name "Aurelo".
    static QString defaultFolder();

private:
    QString m_folder;
    const Clock &m_clock;
};
