#pragma once

#include "PinSheetModel.h"
#include "FileSheetModel.h"
#include "ImportSheetModel.h"
#include "ui/screens/pdfreport/PdfReportSheetModel.h"
#include "ProfileDialog.h"
#include "ProfileLinkRow.h"
#include "ui/components/DialogQueue.h"
#include "ui/app/Router.h"
#include "desktop/AppLockAdapter.h"
#include "desktop/NotificationAdapter.h"
#include "desktop/NotificationSettings.h"
#include "desktop/ExportFile.h"
#include "desktop/PortalFileChooser.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <optional>

class MoodStore;
class TagStore;
class SettingsStore;
class AuthStore;
class DesktopNotificationAdapter;
class Clock;
class SyncSchedule;

// The profile tab: the account card, the reminder and app-lock switches with the reminder-time
// sheet, the links to the report, tags and about screens, the export, and the destructive rows
// (signing out and deleting the account only while signed in). Everything follows the stores at
// once. A switch shows the stored value; flipping it only asks
// for a change, and the store's answer moves it. The screen's dialogs come from here one at a
// time, through its DialogQueue.
class ProfileViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)

    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(int recordedDays READ recordedDays NOTIFY journalChanged)
    // Signed in: the display name, or the e-mail address without one. Signed out: the guest's.
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY accountChanged)
    // Signed out, it counts the recorded days; signed in, it tells where the sync stands.
    Q_PROPERTY(QString accountHint READ accountHint NOTIFY accountChanged)
    Q_PROPERTY(QString accountGlyph READ accountGlyph NOTIFY accountChanged)
    Q_PROPERTY(int accountGlyphSize READ accountGlyphSize NOTIFY accountChanged)
    // Whether pressing the card leads to signing in (with a chevron at its right); signed in,
    // the card does not respond to presses.
    Q_PROPERTY(bool accountOpensSignIn READ accountOpensSignIn NOTIFY accountChanged)

    Q_PROPERTY(QString reminderLabel READ reminderLabel CONSTANT)
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY settingsChanged)
    // "HH:mm"; the row shows it only while the reminder is on.
    Q_PROPERTY(QString reminderTimeText READ reminderTimeText NOTIFY settingsChanged)
    Q_PROPERTY(QString appLockLabel READ appLockLabel CONSTANT)
    Q_PROPERTY(bool appLockEnabled READ appLockEnabled NOTIFY settingsChanged)
    // Where a PIN is set, removed or changed.
    Q_PROPERTY(PinSheetModel *pinSheet READ pinSheet CONSTANT)
    // The "›" rows of the settings card and the rows of the danger card, pressed through
    // activate(key).
    // Signed in, "立即同步" leads them.
    Q_PROPERTY(QList<ProfileLinkRow> linkRows READ linkRows NOTIFY accountChanged)
    Q_PROPERTY(QList<ProfileLinkRow> dangerRows READ dangerRows NOTIFY accountChanged)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

    Q_PROPERTY(bool timeSheetOpen READ timeSheetOpen NOTIFY timeSheetChanged)
    Q_PROPERTY(QString timeSheetTitle READ timeSheetTitle CONSTANT)
    Q_PROPERTY(QString timeSheetDone READ timeSheetDone CONSTANT)
    // The time the sheet's field shows, in the system's local time as the field reads it.
    Q_PROPERTY(QDateTime chosenTime READ chosenTime NOTIFY timeSheetChanged)

    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)
    // The desktop's save dialog is being asked for or is open; the export row waits meanwhile.
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    // The program's own file sheet (saving the export, or picking a file to import) and the
    // import preview; each shows while its `open` is true.
    Q_PROPERTY(FileSheetModel *fileSheet READ fileSheet CONSTANT)
    // After a file export: "已保存到 …" with the file's path, and the button to its folder.
    Q_PROPERTY(QString exportNotice READ exportNotice NOTIFY exportNoticeChanged)
    Q_PROPERTY(QString openFolderLabel READ openFolderLabel CONSTANT)
    Q_PROPERTY(ImportSheetModel *importSheet READ importSheet CONSTANT)
    // The span and notes of the PDF report, before the save dialog.
    Q_PROPERTY(PdfReportSheetModel *pdfSheet READ pdfSheet CONSTANT)

public:
    explicit ProfileViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        SettingsStore &settings;
        AuthStore &auth;
        DesktopNotificationAdapter &notifications;
        SyncSchedule &sync;
        const Clock &clock;
    };
    explicit ProfileViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    // Tests put in their own adapters; unset, the desktop ones answer. Not owned.
    void setAdapters(NotificationAdapter *notifications, AppLockAdapter *appLock,
                     NotificationSettings *notificationSettings);
    // Unset, the portal on the session bus asks where to save. Not owned.
    void setFileChooser(PortalFileChooser *chooser);

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);

    [[nodiscard]] static QString heading();
    [[nodiscard]] int recordedDays() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString accountTitle() const;
    [[nodiscard]] QString accountHint() const;
    [[nodiscard]] QString accountGlyph() const;
    [[nodiscard]] int accountGlyphSize() const;
    [[nodiscard]] bool accountOpensSignIn() const;

    [[nodiscard]] static QString reminderLabel();
    [[nodiscard]] bool reminderEnabled() const;
    [[nodiscard]] QString reminderTimeText() const;
    [[nodiscard]] static QString appLockLabel();
    [[nodiscard]] bool appLockEnabled() const;
    [[nodiscard]] PinSheetModel *pinSheet() { return &m_pinSheet; }
    [[nodiscard]] QList<ProfileLinkRow> linkRows() const;
    [[nodiscard]] QList<ProfileLinkRow> dangerRows() const;
    [[nodiscard]] static QString versionLine();

    [[nodiscard]] bool timeSheetOpen() const { return m_timeSheetOpen; }
    [[nodiscard]] static QString timeSheetTitle();
    [[nodiscard]] static QString timeSheetDone();
    [[nodiscard]] QDateTime chosenTime() const { return m_chosenTime; }

    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }
    [[nodiscard]] const DialogQueue *dialogs() const { return &m_dialogs; }
    [[nodiscard]] bool exporting() const { return m_exportRunning; }
    [[nodiscard]] QString exportNotice() const;
    [[nodiscard]] static QString openFolderLabel();
    [[nodiscard]] FileSheetModel *fileSheet() { return &m_fileSheet; }
    [[nodiscard]] ImportSheetModel *importSheet() { return m_importSheet ? &*m_importSheet : nullptr; }
    [[nodiscard]] PdfReportSheetModel *pdfSheet() { return m_pdfSheet ? &*m_pdfSheet : nullptr; }

    // Pressing the account card, a "›" row or a danger row, by key ("account", "sync", "report",
    // "tags", "export", "import", "about", "clearLocal", "logout", "deleteAccount").
    Q_INVOKABLE void activate(const QString &key);
    // The switches' requests; the answers may arrive later.
    Q_INVOKABLE void requestReminder(bool enabled);
    Q_INVOKABLE void requestAppLock(bool enabled);
    // Pressing the app-lock row: while a PIN holds the lock, the sheet changes it.
    Q_INVOKABLE void changePin();

    // The sheet opens on today at the stored reminder time; "完成" stores the chosen hour and
    // minute, and every other way out changes nothing.
    Q_INVOKABLE void openTimeSheet();
    // What the sheet's field reports: "set" with a date and time, or "dismissed".
    Q_INVOKABLE void chooseTime(const QString &kind, const QVariant &time);
    Q_INVOKABLE void dismissTimeSheet();
    Q_INVOKABLE void confirmTimeSheet();

    // Where the save dialog proposes to put the export: aurelo-export-YYYY-MM-DD.json (today)
    // in the documents folder, or the home folder when there is none.
    [[nodiscard]] static QString exportFolder();
    [[nodiscard]] QUrl suggestedExportFile() const;
    // Writes the export to a local file, as a table when its name ends in .csv and as the JSON
    // text otherwise; on failure shows why and answers false.
    Q_INVOKABLE bool exportTo(const QUrl &file);
    // The table whatever the file is called.
    Q_INVOKABLE bool exportCsvTo(const QUrl &file);
    // Where the export goes when the desktop cannot show a save dialog: the clipboard, and a
    // notice that says so.
    Q_INVOKABLE void exportToClipboard();
    // Shows the folder of the last export in the desktop's file manager.
    Q_INVOKABLE void openExportFolder();

Q_SIGNALS:
    void routerChanged();
    void journalChanged();
    void accountChanged();
    void settingsChanged();
    void timeSheetChanged();
    void exportingChanged();
    void exportNoticeChanged();
    // The user asked to export and the desktop has no save dialog of its own: the program's
    // own file sheet has opened, proposing `suggestedFile` in `folder`.
    void exportRequested(const QUrl &folder, const QUrl &suggestedFile);

private:
    using DialogKind = ProfileDialog::Kind;

    void showDialog(DialogKind kind, const QString &detail = {});
    void openNotificationSettings();
    void push(const QString &path);
    QCoro::Task<> switchReminder(bool enabled);
    QCoro::Task<> switchAppLock(bool enabled);
    QCoro::Task<> scheduleReminder(int hour, int minute);
    QCoro::Task<> deleteAccount();
    QCoro::Task<> startExport();
    QCoro::Task<> startReportExport(PdfReport::Options options);
    bool writeReport(const QString &path, const PdfReport::Options &options);
    QCoro::Task<> startImport();
    bool writeExport(const QString &path, ExportFormat format);

    void attach(Stores stores);
    [[nodiscard]] QString syncStateText() const;

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;

    DesktopAppLockAdapter m_desktopAppLock;
    DesktopNotificationSettings m_desktopNotificationSettings;
    NotificationAdapter *m_notifications; // the stores', unless a test gives one
    AppLockAdapter *m_appLock = &m_desktopAppLock;
    NotificationSettings *m_notificationSettings = &m_desktopNotificationSettings;
    PortalFileChooser m_desktopFileChooser;
    PortalFileChooser *m_fileChooser = &m_desktopFileChooser;
    // The save dialog is open; another press waits for it.
    bool m_exportRunning = false;
    QString m_exportedPath; // the file the last export wrote
    // The desktop's open dialog is being asked for or is open.
    bool m_importRunning = false;
    FileSheetModel m_fileSheet;
    // Made with the stores.
    std::optional<ImportSheetModel> m_importSheet;
    std::optional<PdfReportSheetModel> m_pdfSheet;
    // The report waiting for the program's own file sheet to name its file.
    std::optional<PdfReport::Options> m_pendingReport;
    // A switch request still waiting for its answer; presses meanwhile are ignored.
    bool m_reminderRequestRunning = false;
    bool m_appLockRequestRunning = false;
    PinSheetModel m_pinSheet;
    // An account deletion waiting for the service; the row does nothing meanwhile.
    bool m_deletingAccount = false;

    bool m_timeSheetOpen = false;
    QDateTime m_chosenTime;

    // The front one is shown; the rest follow when it closes.
    DialogQueue m_dialogs;
    // "3 分钟前" grows older while the card shows it.
    QTimer m_syncAge;
};
