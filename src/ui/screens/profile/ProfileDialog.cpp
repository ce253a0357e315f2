/*
 * Supplies the wording and buttons for one profile dialog, chosen by its kind. Each method is a
 * switch over the enum with no default branch, so a compiler that warns about unhandled
 * enumerators can point out a new kind that was left out. The view-model's showDialog() asks for
 * all three results together and reacts to the index of the pressed button, which ties the button
 * order here to the code there.
 */
#include "ProfileDialog.h"

namespace {

// Both arguments must be null-terminated, since fromUtf16() is given no length. An empty role
// marks an action that is neither a cancel nor destructive.
DialogButton button(const char16_t *text, const char16_t *role)
{
    return {QString::fromUtf16(text), QString::fromUtf16(role)};
}

} // namespace

QString ProfileDialog::title() const
{
    switch (kind) {
    case Kind::NotificationPermission: return QStringLiteral("需要通知权限");
    case Kind::NotificationSettingsMissing: return QStringLiteral("无法打开系统设置");
    case Kind::ReminderUnavailable: return QStringLiteral("无法开启每日提醒");
    case Kind::AppLockUnavailable: return QStringLiteral("无法开启 App 锁");
    case Kind::ExportFailed: return QStringLiteral("导出失败");
    case Kind::ExportCopied: return QStringLiteral("已复制导出数据");
    case Kind::FolderUnavailable: return QStringLiteral("无法打开文件夹");
    case Kind::ImportFailed: return QStringLiteral("无法导入");
    case Kind::ImportDone: return QStringLiteral("导入完成");
    case Kind::ClearLocal: return QStringLiteral("清空本机记录？");
    case Kind::Logout: return QStringLiteral("退出登录？");
    case Kind::DeleteAccount: return QStringLiteral("注销账号？");
    case Kind::DeleteFailed: return QStringLiteral("注销失败");
    }
    return {};
}

QString ProfileDialog::message() const
{
    switch (kind) {
    case Kind::NotificationPermission:
        return QStringLiteral("请在系统设置里允许「Aurelo」发送通知，才能收到每日提醒。");
    case Kind::NotificationSettingsMissing:
        return QStringLiteral("请打开系统设置，在通知设置里允许「Aurelo」发送通知。");
    case Kind::ReminderUnavailable:
        return QStringLiteral("Aurelo 所在文件夹的路径里有引号、反斜杠或控制字符，系统的定时任务"
                              "无法启动它。请把 Aurelo 移到路径里没有这些字符的文件夹后再试。");
    case Kind::AppLockUnavailable:
        return QStringLiteral("请先在系统「设置」里设置 Face ID / 触控 ID 或锁屏密码。");
    case Kind::ExportCopied:
        return QStringLiteral(
            "无法打开保存文件的窗口，导出的数据已复制到剪贴板，可粘贴到文件里保存。");
    case Kind::FolderUnavailable:
        // The folder is only known at run time, so this text is put together here from the detail.
        return u"没有找到能打开文件夹的程序。导出的文件在「" + detail + u"」。";
    case Kind::ClearLocal: return QStringLiteral("所有心情记录将被删除，不可恢复。");
    case Kind::Logout: return QStringLiteral("本机数据会保留，重新登录可继续同步。");
    case Kind::DeleteAccount:
        return QStringLiteral("将永久删除你的账号和全部云端数据，不可恢复。");
    // These kinds have no wording of their own: a caller that passes no detail gets a dialog with
    // an empty body.
    case Kind::ExportFailed:
    case Kind::ImportFailed:
    case Kind::ImportDone:
    case Kind::DeleteFailed: return detail;
    }
    return {};
}

QList<DialogButton> ProfileDialog::buttons() const
{
    switch (kind) {
    case Kind::NotificationPermission:
        // The action has to stay at index 1, the index that showDialog() tests before it does
        // anything.
        return {button(u"取消", u"cancel"), button(u"去设置", u"")};
    case Kind::ClearLocal: return {button(u"取消", u"cancel"), button(u"清空", u"destructive")};
    case Kind::Logout: return {button(u"取消", u"cancel"), button(u"退出", u"destructive")};
    case Kind::DeleteAccount:
        return {button(u"取消", u"cancel"), button(u"永久注销", u"destructive")};
    case Kind::NotificationSettingsMissing:
    case Kind::ReminderUnavailable:
    case Kind::AppLockUnavailable:
    case Kind::ExportFailed:
    case Kind::ExportCopied:
    case Kind::FolderUnavailable:
    case Kind::ImportFailed:
    case Kind::ImportDone:
    case Kind::DeleteFailed: break;
    }
    // Every notice breaks out of the switch to this single button. Its index is 0, so pressing it
    // sets off no action.
    return {button(u"好", u"cancel")};
}
