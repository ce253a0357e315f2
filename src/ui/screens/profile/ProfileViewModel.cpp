/*
 * Drives the profile screen: store state becomes card text and rows, while presses and switches
 * become store calls, dialogs, sheets and pushed pages. attach() has to run before the rest is
 * used, because the stores sit in an optional that the other methods dereference unchecked. Work
 * that waits for an answer runs in coroutines, which pair a flag that drops a second request with
 * a QPointer that tells, after the wait, whether the model still exists. Exports and imports ask
 * the desktop portal first and fall back to the program's own file sheet. Failures are mostly told
 * through showDialog().
 */
#include "ProfileViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/app/Router.h"
#include "base/Clock.h"
#include "desktop/PinAppLockAdapter.h"
#include "journal/DateKeys.h"
#include "journal/JournalCsv.h"
#include "journal/JournalExport.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "desktop/SettingsStore.h"
#include "cloud/AuthStore.h"
#include "cloud/SyncSchedule.h"
#include "desktop/DesktopNotificationAdapter.h"
#include "ui/app/StoreAccess.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The key chosen here must be one that activate() knows, since a key without a branch there is
// ignored.
ProfileLinkRow row(const char16_t *key, const char16_t *label)
{
    return {QString::fromUtf16(key), QString::fromUtf16(label)};
}

// The field reads and writes the system's local time; the sheet cares only about the hour and
// minute on the wall clock, so the clock's local wall time is handed over as such.
QDateTime wallClockTime(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::LocalTime);
}

// How long ago, in the card's words: "刚刚" under a minute, then minutes, hours and days.
QString agoText(qint64 seconds)
{
    // Whole units are cut off, not rounded: 150 seconds read "2 分钟前" and 7199 seconds "1 小时前". A
    // negative age, as after the clock was set back, also lands in this first case.
    if (seconds < 60)
        return QStringLiteral("刚刚");
    if (seconds < 3600)
        return QString::number(seconds / 60) + u" 分钟前";
    if (seconds < 86400)
        return QString::number(seconds / 3600) + u" 小时前";
    return QString::number(seconds / 86400) + u" 天前";
}

// The first clause of the failure's message: "无法连接服务器，请检查后端是否启动" reads
// "无法连接服务器" on the card, where the advice would not fit.
QString syncFailureReason(const ServiceError &failure)
{
    const QString message = errorMessage(failure);
    const qsizetype end = message.indexOf(u'，');
    // A message without a full-width comma gives -1 and one that starts with it gives 0; both are
    // shown whole, so the card never gets an empty reason because of the cut.
    return end > 0 ? message.left(end) : message;
}

// Why the service would not keep the days: the reason most of them share.
QString refusalText(const QList<CloudSync::RefusedDay> &refused)
{
    QHash<QString, int> counts;
    QString common;
    for (const CloudSync::RefusedDay &day : refused) {
        // Keeps the leader while counting. For the reasons A, B, B: A leads with 1 against 0, the
        // first B ties at 1 and changes nothing, the second B wins with 2 against 1. On a tie the
        // reason that reached the count first stays, and the leader needs no majority.
        if (++counts[day.reason] > counts.value(common))
            common = day.reason;
    }
    if (common == CloudSync::kNoteTooLong)
        return QStringLiteral("笔记过长");
    if (common == CloudSync::kTagsTooLong)
        return QStringLiteral("标签过多或过长");
    // Any other reason, and a list without a clear text for its reason, gets this general wording.
    return QStringLiteral("服务器不接受这些记录");
}

} // namespace

ProfileViewModel::ProfileViewModel(QObject *parent)
    : QObject(parent)
{
    m_dialogs.setDropsRepeats(true);
}

// For callers that hold the stores themselves; a model made by QML gets them in classBegin()
// instead.
ProfileViewModel::ProfileViewModel(Stores stores, QObject *parent)
    : ProfileViewModel(parent)
{
    attach(stores);
}

// The QML engine calls this before it sets the object's properties, so bindings that read the
// stores find them attached.
void ProfileViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.settings(), access.auth(), access.notifications(),
            access.syncSchedule(), access.clock()});
    // The program's screen asks the program's PIN check.
    m_appLock = &access.appLock();
}

// Meant to run once per model: a second call would connect the store signals again, and each
// change would then be announced twice.
void ProfileViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    // The stores' own notification adapter is the default until setAdapters() names another.
    m_notifications = &m_stores->notifications;
    const QDateTime now = m_stores->clock.localNow();
    // Gives the time field a valid value before openTimeSheet() loads the stored reminder time.
    m_chosenTime = wallClockTime(now.date(), now.time());
    connect(&m_stores->mood, &MoodStore::changed, this, [this] {
        Q_EMIT journalChanged();
        Q_EMIT accountChanged(); // the card counts the days
    });
    connect(&m_stores->auth, &AuthStore::changed, this, &ProfileViewModel::accountChanged);
    connect(&m_stores->sync, &SyncSchedule::stateChanged, this, &ProfileViewModel::accountChanged);
    // The card's "3 分钟前" grows old without any store changing. Announcing the account every 30
    // seconds makes the view read the text again, so it lags by about half a minute at most.
    m_syncAge.setInterval(30'000);
    connect(&m_syncAge, &QTimer::timeout, this, &ProfileViewModel::accountChanged);
    m_syncAge.start();
    connect(&m_stores->settings, &SettingsStore::changed, this, &ProfileViewModel::settingsChanged);
    // The sheet must exist before the connections below take its address. Emplacing it anew later
    // would destroy the connected object and its connections with it.
    m_importSheet.emplace(m_stores->mood, m_stores->tags, m_stores->clock);
    connect(&m_fileSheet, &FileSheetModel::saveChosen, this,
            [this](const QString &path, bool csv) {
                writeExport(path, csv ? ExportFormat::Csv : ExportFormat::Json);
            });
    connect(&m_fileSheet, &FileSheetModel::openChosen, &*m_importSheet, &ImportSheetModel::load);
    m_pdfSheet.emplace(m_stores->mood.entries(), m_stores->clock);
    connect(&*m_pdfSheet, &PdfReportSheetModel::confirmed, this,
            [this](const PdfReport::Options &options) { startReportExport(options); });
    // This signal brings only a path; the report's options were put aside by startReportExport().
    // Taking them out with exchange() before writing means a repeated signal finds nothing pending
    // and writes nothing.
    connect(&m_fileSheet, &FileSheetModel::reportChosen, this, [this](const QString &path) {
        if (m_pendingReport)
            writeReport(path, *std::exchange(m_pendingReport, std::nullopt));
    });
    connect(&*m_importSheet, &ImportSheetModel::refused, this,
            [this](const QString &fileName, const QString &reason) {
                showDialog(DialogKind::ImportFailed, u"「" % fileName % u"」：" % reason);
            });
    connect(&*m_importSheet, &ImportSheetModel::imported, this,
            [this](const QString &summary) { showDialog(DialogKind::ImportDone, summary); });
}

// A null argument selects the built-in choice. For notifications that is the one from the stores,
// so attach() must have run before. The objects passed in are not owned and have to live as long
// as this model may use them.
void ProfileViewModel::setAdapters(NotificationAdapter *notifications, AppLockAdapter *appLock,
                                   NotificationSettings *notificationSettings)
{
    m_notifications = notifications ? notifications : &m_stores->notifications;
    m_appLock = appLock ? appLock : &m_desktopAppLock;
    m_notificationSettings =
        notificationSettings ? notificationSettings : &m_desktopNotificationSettings;
}

// Null brings back the desktop chooser. A dialog already under way is not affected, as the
// coroutines work on their own copy.
void ProfileViewModel::setFileChooser(PortalFileChooser *chooser)
{
    m_fileChooser = chooser ? chooser : &m_desktopFileChooser;
}

void ProfileViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &ProfileViewModel::routerChanged);
}

QString ProfileViewModel::heading()
{
    return QStringLiteral("我的");
}

int ProfileViewModel::recordedDays() const
{
    return int(m_stores->mood.entries().size());
}

bool ProfileViewModel::signedIn() const
{
    return m_stores->auth.isAuthed();
}

QString ProfileViewModel::accountTitle() const
{
    return signedIn() ? m_stores->auth.accountName() : QStringLiteral("游客模式 · 点击登录");
}

// A signed-in user sees the state of the sync here, a guest the number of days kept on this
// machine.
QString ProfileViewModel::accountHint() const
{
    if (signedIn())
        return syncStateText();
    const QString days = QString::number(recordedDays());
    return u"已在本机记录 " % days % u" 天。登录后云端备份、多设备同步。";
}

QString ProfileViewModel::accountGlyph() const
{
    return signedIn() ? QStringLiteral("person-circle") : QStringLiteral("cloud-outline");
}

int ProfileViewModel::accountGlyphSize() const
{
    return signedIn() ? 22 : 20;
}

bool ProfileViewModel::accountOpensSignIn() const
{
    return !signedIn();
}

QString ProfileViewModel::reminderLabel()
{
    return QStringLiteral("每日提醒");
}

bool ProfileViewModel::reminderEnabled() const
{
    return m_stores->settings.reminderEnabled();
}

QString ProfileViewModel::reminderTimeText() const
{
    const SettingsStore &settings = m_stores->settings;
    // Both numbers are padded to two decimal digits, so 8 and 5 give "08:05".
    return QStringLiteral("%1:%2")
        .arg(settings.reminderHour(), 2, 10, QLatin1Char('0'))
        .arg(settings.reminderMinute(), 2, 10, QLatin1Char('0'));
}

QString ProfileViewModel::appLockLabel()
{
    return QStringLiteral("App 锁");
}

bool ProfileViewModel::appLockEnabled() const
{
    return m_stores->settings.appLockEnabled();
}

// The order of the checks decides what the card says when several hold. A running sync hides the
// last failure, a failure hides refused days, and refused days hide the time of the last completed
// sync, so trouble is not covered by "已同步".
QString ProfileViewModel::syncStateText() const
{
    const SyncSchedule &sync = m_stores->sync;
    if (sync.running())
        return QStringLiteral("正在同步…");
    // The condition tests whether the optional holds a failure, not the failure's own value. The
    // reference also keeps a returned temporary alive for the whole branch.
    if (const std::optional<ServiceError> &failure = sync.lastFailure())
        return u"同步失败：" % syncFailureReason(*failure);
    if (const QList<CloudSync::RefusedDay> refused = sync.refusedDays(); !refused.isEmpty())
        return u"有 " % QString::number(refused.size()) % u" 天未能备份：" % refusalText(refused);
    const QDateTime completed = sync.lastCompleted();
    if (!completed.isValid())
        return QStringLiteral("已登录 · 尚未同步");
    return u"已同步 · " % agoText(completed.secsTo(m_stores->clock.now()));
}

// Built afresh on each call, because "立即同步" is offered only while signed in.
QList<ProfileLinkRow> ProfileViewModel::linkRows() const
{
    QList<ProfileLinkRow> rows;
    if (signedIn())
        rows << row(u"sync", u"立即同步");
    return rows << row(u"report", u"年度报告") << row(u"tags", u"标签管理") << row(u"export", u"导出数据")
                << row(u"import", u"导入数据") << row(u"pdfReport", u"导出 PDF 报告") << row(u"about", u"关于Aurelo");
}

QList<ProfileLinkRow> ProfileViewModel::dangerRows() const
{
    QList<ProfileLinkRow> rows{row(u"clearLocal", u"清空本机数据")};
    if (signedIn())
        rows << row(u"logout", u"退出登录") << row(u"deleteAccount", u"注销账号");
    return rows;
}

QString ProfileViewModel::versionLine()
{
    // The version macro has to expand to a plain string literal, since the compiler joins it to
    // the text before it.
    return QStringLiteral("Aurelo Velto v" AURELO_VERSION);
}

QString ProfileViewModel::timeSheetTitle()
{
    return QStringLiteral("每日提醒时间");
}

QString ProfileViewModel::timeSheetDone()
{
    return QStringLiteral("完成");
}

// The one entry point for all pressed rows and the account card. A key with no branch, or one
// whose condition fails, does nothing.
void ProfileViewModel::activate(const QString &key)
{
    if (key == u"account") {
        // Once signed in, a press on the card has no effect.
        if (accountOpensSignIn())
            push(QStringLiteral("/auth"));
    } else if (key == u"sync") {
        m_stores->sync.request();
    } else if (key == u"report" || key == u"tags" || key == u"about") {
        // These keys double as route names: "tags" becomes "/tags". Renaming one means renaming
        // its route as well.
        push(u'/' + key);
    } else if (key == u"export") {
        startExport();
    } else if (key == u"pdfReport") {
        m_pdfSheet->openSheet();
    } else if (key == u"import") {
        startImport();
    } else if (key == u"clearLocal") {
        showDialog(DialogKind::ClearLocal);
    } else if (key == u"logout" && signedIn()) {
        // Checked again although dangerRows() hides the row from guests, because the sign-in state
        // may have changed since the rows were read.
        showDialog(DialogKind::Logout);
    } else if (key == u"deleteAccount" && signedIn() && !m_deletingAccount) {
        showDialog(DialogKind::DeleteAccount);
    }
}

void ProfileViewModel::push(const QString &path)
{
    // Without a router the press is dropped quietly.
    if (m_router)
        m_router->push(path);
}

// A request made while another is being answered is dropped, so two runs cannot interleave and
// leave the setting at odds with the scheduled reminder. The coroutine starts at once and sets the
// flag before its first wait, which closes the gap between test and set.
void ProfileViewModel::requestReminder(bool enabled)
{
    if (!m_reminderRequestRunning)
        switchReminder(enabled);
}

QCoro::Task<> ProfileViewModel::switchReminder(bool enabled)
{
    // The model can be destroyed during any co_await below. The pointer is then null, and the
    // coroutine has to leave without touching a member, not even the running flag.
    QPointer<ProfileViewModel> self(this);
    m_reminderRequestRunning = true;
    if (!enabled) {
        try {
            co_await m_notifications->cancelDailyReminder();
        } catch (...) {
            // Switching off is the user's word; a reminder that could not be withdrawn is moot.
        }
        if (!self)
            co_return;
        // Reached whether or not the withdrawal worked, so the switch goes off in both cases.
        m_stores->settings.setReminderEnabled(false);
        m_reminderRequestRunning = false;
        co_return;
    }

    bool permitted = false;
    try {
        permitted = co_await m_notifications->ensureNotificationPermission();
    } catch (...) {
        // A question that broke down is a permission not given.
    }
    if (!self)
        co_return;
    // The stored setting is left as it was, and the flag is cleared so that the user can try again
    // after visiting the system settings.
    if (!permitted) {
        m_reminderRequestRunning = false;
        showDialog(DialogKind::NotificationPermission);
        co_return;
    }
    bool scheduled = true;
    try {
        const SettingsStore &settings = m_stores->settings;
        // Hour and minute are read only now, after the permission question, so a time changed
        // while it was open is the one scheduled.
        scheduled = co_await m_notifications->scheduleDailyReminder(settings.reminderHour(),
                                                                    settings.reminderMinute());
        // Needed inside the try as well, because the dialog below already uses the model.
        if (!self)
            co_return;
        if (!scheduled)
            showDialog(DialogKind::ReminderUnavailable);
    } catch (...) {
        scheduled = false; // a reminder that is not set up is not switched on
    }
    // Covers the path through the catch, which skipped the check above.
    if (!self)
        co_return;
    // The setting is stored last, so it says "on" only after a reminder was accepted. A refusal
    // has shown its dialog by now, while an exception ends without one.
    if (scheduled)
        m_stores->settings.setReminderEnabled(true);
    m_reminderRequestRunning = false;
}

// Drops a request while an earlier check is still waiting, as requestReminder() does.
void ProfileViewModel::requestAppLock(bool enabled)
{
    if (!m_appLockRequestRunning)
        switchAppLock(enabled);
}

QCoro::Task<> ProfileViewModel::switchAppLock(bool enabled)
{
    // With a PIN check, the sheet's pad sets or removes the PIN and the lock goes with it.
    auto *pinCheck = qobject_cast<PinAppLockAdapter *>(m_appLock);
    // Switching off needs no wait and so leaves the running flag alone. If a PIN exists, the
    // setting is not touched here but left to the sheet; without one there is nothing to remove
    // and it is cleared directly.
    if (!enabled) {
        if (pinCheck && pinCheck->hasPin())
            m_pinSheet.openFor(PinPadModel::Purpose::Remove, pinCheck->pinLock());
        else
            m_stores->settings.setAppLockEnabled(false);
        co_return;
    }
    QPointer<ProfileViewModel> self(this);
    m_appLockRequestRunning = true;
    bool usable = false;
    try {
        // An exception leaves this false, so a check that breaks down is reported like a lock that
        // cannot be used.
        usable = co_await m_appLock->canUseAppLock();
    } catch (...) { }
    if (!self)
        co_return;
    if (!usable) {
        m_appLockRequestRunning = false;
        showDialog(DialogKind::AppLockUnavailable);
        co_return;
    }
    if (pinCheck) {
        // The flag is released before the sheet opens, since this coroutine does not wait for the
        // sheet to finish and nothing else would clear it.
        m_appLockRequestRunning = false;
        m_pinSheet.openFor(PinPadModel::Purpose::Create, pinCheck->pinLock());
        co_return;
    }
    bool proven = false;
    try {
        // Reached only without a PIN check: the user has to pass the lock once before it is
        // switched on. A failed check leaves the setting alone and shows no dialog.
        proven = co_await m_appLock->authenticate(QStringLiteral("验证身份以开启 App 锁"));
    } catch (...) {
        // A check that broke down is a check that did not pass.
    }
    if (!self)
        co_return;
    if (proven)
        m_stores->settings.setAppLockEnabled(true);
    m_appLockRequestRunning = false;
}

// Does nothing unless the lock is PIN based, a PIN is stored and the lock is switched on.
void ProfileViewModel::changePin()
{
    auto *pinCheck = qobject_cast<PinAppLockAdapter *>(m_appLock);
    if (pinCheck && pinCheck->hasPin() && appLockEnabled())
        m_pinSheet.openFor(PinPadModel::Purpose::Change, pinCheck->pinLock());
}

void ProfileViewModel::openTimeSheet()
{
    const SettingsStore &settings = m_stores->settings;
    // Starts from the stored time each time, so a choice dropped with an earlier sheet does not
    // come back. The date is only a carrier; confirmTimeSheet() reads just hour and minute.
    m_chosenTime = wallClockTime(m_stores->clock.today(),
                                 QTime(settings.reminderHour(), settings.reminderMinute()));
    m_timeSheetOpen = true;
    Q_EMIT timeSheetChanged();
}

void ProfileViewModel::chooseTime(const QString &kind, const QVariant &time)
{
    const QDateTime chosen = time.toDateTime();
    // Other kinds of event are ignored, and so is a value that does not convert to a date and
    // time; the earlier choice then stands.
    if (kind != u"set" || !chosen.isValid())
        return;
    // Held in the model only. The settings see it in confirmTimeSheet().
    m_chosenTime = chosen.toLocalTime();
    Q_EMIT timeSheetChanged();
}

void ProfileViewModel::dismissTimeSheet()
{
    if (!m_timeSheetOpen)
        return;
    m_timeSheetOpen = false;
    Q_EMIT timeSheetChanged();
}

// The guard makes a second confirmation harmless: once the sheet is closed, nothing is stored or
// scheduled again.
void ProfileViewModel::confirmTimeSheet()
{
    if (!m_timeSheetOpen)
        return;
    const QTime time = m_chosenTime.toLocalTime().time();
    m_stores->settings.setReminderTime(time.hour(), time.minute());
    m_timeSheetOpen = false;
    Q_EMIT timeSheetChanged();
    // With the reminder off the new time is merely stored, and switchReminder() picks it up when
    // the reminder is switched on.
    if (reminderEnabled())
        scheduleReminder(time.hour(), time.minute());
}

QCoro::Task<> ProfileViewModel::scheduleReminder(int hour, int minute)
{
    try {
        // No member is used after this wait, so no QPointer is needed. A refusal by the adapter is
        // not reported here.
        co_await m_notifications->scheduleDailyReminder(hour, minute);
    } catch (...) {
        // The stored time stands; the reminder follows it when it is next scheduled.
    }
}

QString ProfileViewModel::exportFolder()
{
    return ExportFile::defaultFolder();
}

// The name carries today's date by the model's clock and the JSON format, the default for an
// export.
QUrl ProfileViewModel::suggestedExportFile() const
{
    const QString name =
        ExportFile::suggestedName(DateKeys::today(m_stores->clock), ExportFormat::Json);
    return QUrl::fromLocalFile(QDir(exportFolder()).filePath(name));
}

// Asks where to save and then writes. The flag covers only the time until the portal has answered,
// not the program's own sheet, which reports its choice later through saveChosen.
QCoro::Task<> ProfileViewModel::startExport()
{
    if (m_exportRunning)
        co_return;
    QPointer<ProfileViewModel> self(this);
    m_exportRunning = true;
    Q_EMIT exportingChanged();
    const PortalFileChooser chooser = *m_fileChooser; // a copy: the model may go meanwhile
    const bool portal = co_await chooser.isAvailable();
    if (!self)
        co_return;
    // Without a portal this value reaches the switch below just as it was constructed.
    PortalSaveChoice choice;
    if (portal) {
        choice = co_await chooser.saveFile(
            PortalFileChooser::exportTitle(),
            ExportFile::suggestedName(DateKeys::today(m_stores->clock), ExportFormat::Json),
            exportFolder(), PortalFileChooser::exportFilters());
        if (!self)
            co_return;
    }
    m_exportRunning = false;
    Q_EMIT exportingChanged();
    switch (choice.outcome) {
    case PortalSaveChoice::Outcome::Chosen:
        // The format follows the chosen path together with the filter picked in the dialog, as the
        // portal returns no format of its own.
        writeExport(choice.path, ExportFile::formatFor(choice.path, choice.filterLabel));
        break;
    case PortalSaveChoice::Outcome::Cancelled: break;
    case PortalSaveChoice::Outcome::Failed:
        // No portal, or one that could not show its dialog: the program's own sheet.
        m_fileSheet.openForSave(exportFolder(), suggestedExportFile().fileName());
        Q_EMIT exportRequested(QUrl::fromLocalFile(exportFolder()), suggestedExportFile());
        break;
    }
}

// Shares its flag with startExport(), so only one of the two can be asking the portal at a time.
// The options are taken by value because the caller's reference may be gone after the first wait.
QCoro::Task<> ProfileViewModel::startReportExport(PdfReport::Options options)
{
    if (m_exportRunning)
        co_return;
    QPointer<ProfileViewModel> self(this);
    m_exportRunning = true;
    Q_EMIT exportingChanged();
    const QString name = PdfReport::suggestedName(DateKeys::today(m_stores->clock));
    const PortalFileChooser chooser = *m_fileChooser; // a copy: the model may go meanwhile
    const bool portal = co_await chooser.isAvailable();
    if (!self)
        co_return;
    PortalSaveChoice choice;
    if (portal) {
        const QList<PortalFileFilter> pdf{
            PortalFileFilter{QStringLiteral("PDF 文件"), QStringList{QStringLiteral("*.pdf")}}};
        choice = co_await chooser.saveFile(PdfReportSheetModel::title(), name, exportFolder(), pdf);
        if (!self)
            co_return;
    }
    m_exportRunning = false;
    Q_EMIT exportingChanged();
    switch (choice.outcome) {
    case PortalSaveChoice::Outcome::Chosen: writeReport(choice.path, options); break;
    case PortalSaveChoice::Outcome::Cancelled: break;
    case PortalSaveChoice::Outcome::Failed:
        // The sheet will return just a path, so the options wait here for the reportChosen handler
        // in attach(). A later fallback overwrites them.
        m_pendingReport = options;
        m_fileSheet.openForReport(exportFolder(), name);
        break;
    }
}

bool ProfileViewModel::writeReport(const QString &path, const PdfReport::Options &options)
{
    const QString failure =
        ExportFile::write(path, PdfReport::render(m_stores->mood.entries(), m_stores->tags, options));
    // An empty text from write() means success; anything else is the reason, which goes into the
    // dialog after the file's name.
    if (failure.isEmpty())
        return true;
    showDialog(DialogKind::ExportFailed, u"无法写入「" % QFileInfo(path).fileName() % u"」：" % failure);
    return false;
}

// Has a flag separate from the export's, so an import may be asked for while an export is still
// waiting.
QCoro::Task<> ProfileViewModel::startImport()
{
    if (m_importRunning)
        co_return;
    QPointer<ProfileViewModel> self(this);
    m_importRunning = true;
    const PortalFileChooser chooser = *m_fileChooser; // a copy: the model may go meanwhile
    const bool portal = co_await chooser.isAvailable();
    if (!self)
        co_return;
    PortalSaveChoice choice;
    if (portal) {
        choice = co_await chooser.openFile(PortalFileChooser::importTitle(), exportFolder(),
                                           PortalFileChooser::importFilters());
        if (!self)
            co_return;
    }
    m_importRunning = false;
    switch (choice.outcome) {
    // Loading only hands the file to the import sheet, whose refused and imported signals bring
    // the outcome back as dialogs.
    case PortalSaveChoice::Outcome::Chosen: m_importSheet->load(choice.path); break;
    case PortalSaveChoice::Outcome::Cancelled: break;
    case PortalSaveChoice::Outcome::Failed: m_fileSheet.openForImport(exportFolder()); break;
    }
}

bool ProfileViewModel::exportTo(const QUrl &file)
{
    // A remote URL has no local path to write to, so it is turned away before toLocalFile() would
    // yield an empty one.
    if (!file.isLocalFile()) {
        showDialog(DialogKind::ExportFailed, QStringLiteral("只能保存到本机的文件夹。"));
        return false;
    }
    return writeExport(file.toLocalFile(), ExportFile::formatFor(file.toLocalFile()));
}

// Writes CSV whatever the file is called, unlike exportTo(), which takes the format from the path.
bool ProfileViewModel::exportCsvTo(const QUrl &file)
{
    if (!file.isLocalFile()) {
        showDialog(DialogKind::ExportFailed, QStringLiteral("只能保存到本机的文件夹。"));
        return false;
    }
    return writeExport(file.toLocalFile(), ExportFormat::Csv);
}

// Every journal export to a file ends here. The text is built completely in memory before the file
// is written.
bool ProfileViewModel::writeExport(const QString &path, ExportFormat format)
{
    const QByteArray bytes =
        format == ExportFormat::Csv
            ? JournalCsv::text(m_stores->mood, m_stores->tags)
            : JournalExport::text(m_stores->mood, m_stores->tags, m_stores->clock);
    const QString failure = ExportFile::write(path, bytes);
    if (failure.isEmpty()) {
        // The absolute path is kept because openExportFolder() needs the folder later, even if a
        // relative path was passed. A failed write leaves the notice of the previous export in
        // place.
        assignIfChanged(this, m_exportedPath, QFileInfo(path).absoluteFilePath(),
                        &ProfileViewModel::exportNoticeChanged);
        return true;
    }
    showDialog(DialogKind::ExportFailed,
               u"无法写入「" % QFileInfo(path).fileName() % u"」：" % failure);
    return false;
}

// Stays empty until a first export has succeeded, and then shows the path with the system's own
// separators.
QString ProfileViewModel::exportNotice() const
{
    return m_exportedPath.isEmpty() ? QString()
                                    : u"已保存到 " + QDir::toNativeSeparators(m_exportedPath);
}

QString ProfileViewModel::openFolderLabel()
{
    return QStringLiteral("打开文件夹");
}

void ProfileViewModel::openExportFolder()
{
    if (m_exportedPath.isEmpty())
        return;
    // Opens the folder that holds the export, not the file itself.
    const QString folder = QFileInfo(m_exportedPath).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showDialog(DialogKind::FolderUnavailable, QDir::toNativeSeparators(folder));
}

void ProfileViewModel::exportToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        showDialog(DialogKind::ExportFailed, QStringLiteral("无法打开保存文件的窗口。"));
        return;
    }
    // The clipboard gets the JournalExport text, not the CSV. It comes as UTF-8 bytes and is
    // decoded first, so Chinese notes stay readable.
    clipboard->setText(
        QString::fromUtf8(JournalExport::text(m_stores->mood, m_stores->tags, m_stores->clock)));
    showDialog(DialogKind::ExportCopied);
}

void ProfileViewModel::showDialog(DialogKind kind, const QString &detail)
{
    const ProfileDialog dialog{kind, detail};
    // Title, message and buttons are fixed now, while the action waits for the callback. For
    // ClearLocal, index 0 matches no branch and index 1 clears the journal; a kind not named below
    // has no action at all.
    m_dialogs.show(dialog.title(), dialog.message(), dialog.buttons(), [this, kind](int index) {
        // Only the second button of a two-button dialog acts; the first is always "取消".
        if (index == 1 && kind == DialogKind::NotificationPermission)
            openNotificationSettings();
        else if (index == 1 && kind == DialogKind::ClearLocal)
            m_stores->mood.clearAll();
        else if (index == 1 && kind == DialogKind::Logout)
            m_stores->auth.logout();
        else if (index == 1 && kind == DialogKind::DeleteAccount)
            deleteAccount();
    });
}

QCoro::Task<> ProfileViewModel::deleteAccount()
{
    // Tested again although activate() did so before showing the question, since the session can
    // end while the dialog is open.
    if (m_deletingAccount || !signedIn())
        co_return;
    QPointer<ProfileViewModel> self(this);
    m_deletingAccount = true;
    // On success the store signs out, and the card follows it.
    const std::optional<ServiceError> failure = co_await m_stores->auth.deleteAccount();
    if (!self)
        co_return;
    // Cleared on success and failure alike, before the dialog, so a failed deletion can be tried
    // again.
    m_deletingAccount = false;
    if (failure)
        showDialog(DialogKind::DeleteFailed, errorMessage(failure));
}

void ProfileViewModel::openNotificationSettings()
{
    // When the system's settings cannot be opened, the notice tells the user where to look. It has
    // a single button, so it cannot lead back here.
    if (!m_notificationSettings->open())
        showDialog(DialogKind::NotificationSettingsMissing);
}
