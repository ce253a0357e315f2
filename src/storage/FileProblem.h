#pragma once

#include <QString>

// Why a file of the data folder could not be read or written, in Chinese: the reason stands in
// the sentence the user reads ("无法写入本机的存储（…）。") and in the log.
namespace FileProblem {

// From errno.
[[nodiscard]] QString fromError(int errorNumber);
// A folder, a pipe or a device where a store's file belongs.
[[nodiscard]] QString notRegularFile();
[[nodiscard]] QString folderNotMade(const QString &folder);

} // namespace FileProblem
