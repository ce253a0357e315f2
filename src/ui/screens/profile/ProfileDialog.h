#pragma once

#include "ui/components/DialogButton.h"

#include <QString>

// One dialog of the profile tab: its kind, and for a failure notice the reason to show. The
// confirmations have "取消" first and their action second; a notice has one button that closes
// it, as Escape does.
struct ProfileDialog
{
    enum class Kind {
        NotificationPermission,
        NotificationSettingsMissing,
        ReminderUnavailable,
        AppLockUnavailable,
        ExportFailed,
        ExportCopied,
        FolderUnavailable, // the export's folder could not be shown; the detail is its path
        ImportFailed,
        ImportDone,
        ClearLocal,
        Logout,
        DeleteAccount,
        DeleteFailed,
    };

    Kind kind;
    QString detail; // what went wrong, for a failure notice; what was done, after an import

    bool operator==(const ProfileDialog &) const = default;

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QList<DialogButton> buttons() const;
};
