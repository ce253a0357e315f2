#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <optional>

// The user-interface resources compiled into the executable, brotli-compressed and keyed by
// their path ("/icons/sunny.svg"). Nothing is cached: each lookup decompresses afresh.
namespace ResourceTable {

// The bytes at exactly that path, or nothing when the table has no such entry.
[[nodiscard]] std::optional<QByteArray> find(QStringView path);

// Every path in the table, in sorted order.
[[nodiscard]] QStringList paths();

} // namespace ResourceTable
