#pragma once

#include <QString>

// The storage key of every persisted store; no store touches another's key.
namespace StorageKeys {
inline const QString mood = QStringLiteral("velto-mood");
inline const QString tags = QStringLiteral("velto-tags");
inline const QString settings = QStringLiteral("velto-settings");
inline const QString auth = QStringLiteral("velto-auth");
inline const QString insight = QStringLiteral("velto-insight");
inline const QString chat = QStringLiteral("velto-chat");
} // namespace StorageKeys
