/*
 * Tests the profile screen's view model without QML: calls go straight to it, and results are read
 * from the stores, the dialog queue, the router and the logs of fake adapters. Fixture gives each
 * test its own model and stores, with the clock fixed at 09:30 on 2025-06-15. The fakes answer
 * permission and identity questions in a later event-loop step, so a test makes a request, can
 * check that nothing has moved yet, and then polls a counter or a dialog title. Choosing a dialog
 * button by index takes the place of a user's press.
 */
#include "ui/screens/profile/ProfileViewModel.h"
#include "ui/app/Router.h"
#include "base/RandomSource.h"
#include "journal/JournalExport.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QClipboard>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Answers in a later event-loop step, as the system would, and logs every call.
class FakeNotifications final : public NotificationAdapter
{
public:
    // The call is logged before the suspension and the answer counted after it, so a test can tell
    // "asked" from "answered". With askingFails set it throws instead of returning a value.
    QCoro::Task<bool> ensureNotificationPermission() override
    {
        log.append(QStringLiteral("ensure"));
        // Even a zero sleep hands control back to the event loop. That gap is what lets a test
        // look at the switch, or flip it again, while the question is still open.
        co_await QCoro::sleepFor(0ms);
        // Counted ahead of the throw, so a question that fails also ends a test's wait on this
        // counter.
        ++answers;
        if (askingFails)
            throw std::runtime_error("the question broke down");
        co_return permitted;
    }
    // Finishes without suspending, so its line is in the log as soon as the call returns and needs
    // no wait of its own. The numbers are logged unpadded: 07:05 becomes "schedule 7:5".
    QCoro::Task<bool> scheduleDailyReminder(int hour, int minute) override
    {
        log.append(QStringLiteral("schedule %1:%2").arg(hour).arg(minute));
        co_return schedulable;
    }
    QCoro::Task<> cancelDailyReminder() override
    {
        log.append(QStringLiteral("cancel"));
        co_return;
    }

    bool permitted = false;
    bool askingFails = false;
    bool schedulable = true;
    int answers = 0; // the caller goes on at once when an answer arrives
    QStringList log;
};

// Two counters serve different checks: usableAsked shows how often a request got as far as the
// first question, while answers adds up the replies to both questions. A request that passes the
// first question and reaches the identity check ends with usableAsked at 1 and answers at 2.
class FakeAppLock final : public AppLockAdapter
{
public:
    QCoro::Task<bool> authenticate(QString prompt) override
    {
        prompts.append(prompt);
        co_await QCoro::sleepFor(0ms);
        ++answers;
        co_return proven;
    }
    QCoro::Task<bool> canUseAppLock() override
    {
        ++usableAsked;
        co_await QCoro::sleepFor(0ms);
        ++answers;
        co_return usable;
    }

    bool usable = false;
    bool proven = false;
    int usableAsked = 0;
    int answers = 0;
    QStringList prompts;
};

class FakeSettingsPage final : public NotificationSettings
{
public:
    // The attempt is counted even when it reports failure, which separates a page that could not
    // be opened from one that was not tried.
    bool open() override
    {
        ++opened;
        return available;
    }

    bool available = true;
    int opened = 0;
};

// A profile screen's model on its own stores, with fake adapters.
struct Fixture
{
    // Passing false leaves the model with the adapters it starts out with, which the desktop tests
    // rely on.
    explicit Fixture(bool fakeAdapters = true)
        : model({context.mood(), context.tags(), context.settings(), context.auth(),
                 context.notifications(), context.syncSchedule(), context.clock()})
    {
        if (fakeAdapters)
            model.setAdapters(&notifications, &appLock, &settingsPage);
        model.setRouter(&router);
        // QVERIFY would only return from this constructor and let the test carry on with unready
        // stores, so a timeout ends the whole program instead.
        if (!QTest::qWaitFor([this] { return context.settings().hasHydrated(); }))
            qFatal("stores did not hydrate");
    }

    void record(const char *date, int score, const QString &note = {})
    {
        context.mood().upsert({QString::fromLatin1(date), score, note, {}});
    }

    // The order of the members matters. context is built from the three before it, and model is
    // built from context and is then given pointers to the fakes and the router. Being last, model
    // is destroyed first, while everything it points to still exists.
    MemoryStorage storage;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    ScriptedRandom random{{0.5, 0.25}};
    AppContext context{storage, clock, random};
    FakeNotifications notifications;
    FakeAppLock appLock;
    FakeSettingsPage settingsPage;
    Router router;
    ProfileViewModel model;
};

// Writes each button as text/role in display order, so one list comparison covers labels, roles
// and sequence. A button with an empty role ends in the slash, as in "去设置/".
QStringList buttonTexts(const ProfileViewModel &model)
{
    QStringList texts;
    for (const DialogButton &button : model.dialogs()->buttons())
        texts.append(button.text + u'/' + button.role);
    return texts;
}

} // namespace

class TestProfileViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void guestCardCountsRecordedDays()
    {
        Fixture f;
        // Width 2, base 10 and a zero as filler turn day 3 into "2025-06-03", matching the ISO
        // dates used elsewhere.
        for (int day = 1; day <= 12; ++day)
            f.record(qPrintable(QStringLiteral("2025-06-%1").arg(day, 2, 10, QLatin1Char('0'))), 6);
        QCOMPARE(f.model.accountTitle(), QStringLiteral("游客模式 · 点击登录"));
        QCOMPARE(f.model.accountHint(),
                 QStringLiteral("已在本机记录 12 天。登录后云端备份、多设备同步。"));
        QCOMPARE(f.model.dangerRows().size(), 1);
        QCOMPARE(f.model.dangerRows().at(0).label, QStringLiteral("清空本机数据"));

        // Created after the first twelve records, so only the later change can fill it.
        QSignalSpy journal(&f.model, &ProfileViewModel::journalChanged);
        f.record("2025-06-13", 7);
        QVERIFY(!journal.isEmpty());
        QCOMPARE(f.model.recordedDays(), 13);
        // Removing a day lowers the count again, from 13 to 12, so a deleted day is not counted as
        // recorded.
        f.context.mood().remove(QStringLiteral("2025-06-01"));
        QCOMPARE(f.model.recordedDays(), 12);
    }

    void reminderTimeIsTwoDigits_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("shown");
        QTest::newRow("morning") << 7 << 5 << QStringLiteral("07:05");
        QTest::newRow("midnight") << 0 << 0 << QStringLiteral("00:00");
        QTest::newRow("evening") << 22 << 30 << QStringLiteral("22:30");
    }
    void reminderTimeIsTwoDigits()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, shown);
        Fixture f;
        QCOMPARE(f.model.reminderTimeText(), QStringLiteral("21:00")); // the default
        QSignalSpy settings(&f.model, &ProfileViewModel::settingsChanged);
        f.context.settings().setReminderTime(hour, minute);
        // The signal must have come by the time the setter returned, as there is no wait in
        // between.
        QVERIFY(!settings.isEmpty());
        QCOMPARE(f.model.reminderTimeText(), shown);
    }

    void rowsLeadToTheirScreens_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("guest card") << QStringLiteral("account") << QStringLiteral("/auth");
        QTest::newRow("report") << QStringLiteral("report") << QStringLiteral("/report");
        QTest::newRow("tags") << QStringLiteral("tags") << QStringLiteral("/tags");
        QTest::newRow("about") << QStringLiteral("about") << QStringLiteral("/about");
    }
    void rowsLeadToTheirScreens()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        Fixture f;
        f.model.activate(key);
        // The router holds its first entry plus the one just pushed. The account row leads to
        // "/auth" here because the fixture is not signed in.
        QCOMPARE(f.router.depth(), 2);
        QCOMPARE(f.router.topPath(), path);
    }

    // Each way the reminder switch can go; the switch never moves before the answer.
    void reminderSwitch_data()
    {
        QTest::addColumn<bool>("startsOn");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<bool>("askingFails");
        QTest::addColumn<bool>("endsOn");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("dialog");
        const QString permission = QStringLiteral("需要通知权限");
        QTest::newRow("on, permitted")
            << false << true << true << false << true
            << QStringList{u"ensure"_qs, u"schedule 7:5"_qs} << QString();
        QTest::newRow("on, refused")
            << false << true << false << false << false << QStringList{u"ensure"_qs} << permission;
        // permitted is true in this row, yet the expected outcome equals a refusal: the exception
        // alone must keep the switch off and raise the permission dialog.
        QTest::newRow("on, asking fails")
            << false << true << true << true << false << QStringList{u"ensure"_qs} << permission;
        QTest::newRow("off") << true << false << false << false << false
                             << QStringList{u"cancel"_qs} << QString();
    }
    void reminderSwitch()
    {
        QFETCH(bool, startsOn);
        QFETCH(bool, wanted);
        QFETCH(bool, permitted);
        QFETCH(bool, askingFails);
        QFETCH(bool, endsOn);
        QFETCH(QStringList, calls);
        QFETCH(QString, dialog);
        Fixture f;
        // Start values go directly into the store, so they leave no trace in the adapter's log and
        // the comparison below sees only what the request caused.
        f.context.settings().setReminderTime(7, 5);
        f.context.settings().setReminderEnabled(startsOn);
        f.notifications.permitted = permitted;
        f.notifications.askingFails = askingFails;
        QSignalSpy requested(f.model.dialogs(), &DialogQueue::requested);

        f.model.requestReminder(wanted);
        if (wanted) {
            QCOMPARE(f.model.reminderEnabled(), false); // still waiting for the answer
            f.model.requestReminder(true); // a second flip meanwhile asks nothing more
        }
        // Switching off asks no question, so the expected count is 0 and this passes at once; the
        // cancel call must have been logged by then.
        QTRY_COMPARE(f.notifications.answers, wanted ? 1 : 0);
        // The whole log is compared, so the repeated request would show up as a second "ensure",
        // and scheduling ahead of the permission question would fail on the order.
        QCOMPARE(f.notifications.log, calls);
        QCOMPARE(f.model.reminderEnabled(), endsOn);
        QCOMPARE(f.context.settings().reminderEnabled(), endsOn);
        QCOMPARE(f.model.dialogs()->title(), dialog);
        // The title tells what is showing now, while the spy tells how many dialogs came up, so a
        // duplicate would be noticed too.
        QCOMPARE(requested.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty()) {
            QCOMPARE(f.model.dialogs()->message(),
                     QStringLiteral("请在系统设置里允许「Aurelo」发送通知，才能收到每日提醒。"));
            QCOMPARE(buttonTexts(f.model), (QStringList{u"取消/cancel"_qs, u"去设置/"_qs}));
        }
    }

    // Permitted, but nothing on this machine can remind while the program is closed: the
    // switch stays off and says why.
    void aReminderThatCannotBeSetUpStaysOff()
    {
        Fixture f;
        f.context.settings().setReminderTime(7, 5);
        f.notifications.permitted = true;
        f.notifications.schedulable = false;
        QSignalSpy requested(f.model.dialogs(), &DialogQueue::requested);
        f.model.requestReminder(true);
        // The wait is on the dialog, since it comes after both the permission answer and the
        // failed scheduling.
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(f.notifications.log, (QStringList{u"ensure"_qs, u"schedule 7:5"_qs}));
        QVERIFY(!f.model.reminderEnabled());
        QVERIFY(!f.context.settings().reminderEnabled());
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("无法开启每日提醒"));
        QVERIFY(f.model.dialogs()->message().contains(u"反斜杠"_qs));
        QCOMPARE(buttonTexts(f.model), QStringList{u"好/cancel"_qs});
        f.model.requestReminder(true); // a later try is taken again
        // A second answer can arrive only if the failed first try has ended the waiting state.
        // Otherwise this request would be dropped like the second flip in reminderSwitch().
        QTRY_COMPARE(f.notifications.answers, 2);
    }

    void permissionDialogButtons_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("pageAvailable");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("next"); // the dialog shown afterwards
        QTest::newRow("取消") << 0 << true << 0 << QString();
        QTest::newRow("去设置") << 1 << true << 1 << QString();
        // opened is 1 here as well, because the attempt itself is counted; the difference lies in
        // the further dialog that reports the failure.
        QTest::newRow("去设置 without a settings page")
            << 1 << false << 1 << QStringLiteral("无法打开系统设置");
    }
    void permissionDialogButtons()
    {
        QFETCH(int, chosen);
        QFETCH(bool, pageAvailable);
        QFETCH(int, opened);
        QFETCH(QString, next);
        Fixture f;
        f.settingsPage.available = pageAvailable;
        f.model.requestReminder(true);
        // The fake refuses permission by default, so no setup is needed to reach this dialog.
        QTRY_COMPARE(f.model.dialogs()->title(), QStringLiteral("需要通知权限"));
        // Created once the permission dialog is up, so it counts only a dialog that follows the
        // choice.
        QSignalSpy requested(f.model.dialogs(), &DialogQueue::requested);

        f.model.dialogs()->choose(chosen);
        QCOMPARE(f.settingsPage.opened, opened);
        // The follow-up must already be showing when choose() returns. An empty title means that
        // no dialog is up.
        QCOMPARE(f.model.dialogs()->title(), next);
        QCOMPARE(requested.size(), next.isEmpty() ? 0 : 1);
        QVERIFY(!f.model.reminderEnabled());
    }

    void appLockSwitch_data()
    {
        QTest::addColumn<bool>("startsOn");
        QTest::addColumn<bool>("wanted");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("proven");
        QTest::addColumn<bool>("endsOn");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("dialog");
        // The number of replies to wait for: 1 if the lock is unusable, since the identity check
        // is then skipped, 2 if both questions are asked, and 0 when switching off, which asks
        // neither.
        QTest::addColumn<int>("answers");
        const QString prompt = QStringLiteral("验证身份以开启 App 锁");
        QTest::newRow("unavailable") << false << true << false << false << false << QStringList()
                                     << QStringLiteral("无法开启 App 锁") << 1;
        QTest::newRow("identity proven")
            << false << true << true << true << true << QStringList{prompt} << QString() << 2;
        QTest::newRow("identity refused")
            << false << true << true << false << false << QStringList{prompt} << QString() << 2;
        QTest::newRow("off without a check")
            << true << false << true << true << false << QStringList() << QString() << 0;
    }
    void appLockSwitch()
    {
        QFETCH(bool, startsOn);
        QFETCH(bool, wanted);
        QFETCH(bool, usable);
        QFETCH(bool, proven);
        QFETCH(bool, endsOn);
        QFETCH(QStringList, prompts);
        QFETCH(QString, dialog);
        QFETCH(int, answers);
        Fixture f;
        f.context.settings().setAppLockEnabled(startsOn);
        f.appLock.usable = usable;
        f.appLock.proven = proven;

        f.model.requestAppLock(wanted);
        if (wanted) {
            QCOMPARE(f.model.appLockEnabled(), false);
            f.model.requestAppLock(true); // a second flip meanwhile asks nothing more
        }
        // Waiting for the full number of replies carries the test past the last suspension. In the
        // rows that expect 2, a look after the first reply would find the switch still undecided.
        QTRY_COMPARE(f.appLock.answers, answers);
        // Two flips were requested, but only the first may reach the adapter.
        QCOMPARE(f.appLock.usableAsked, wanted ? 1 : 0);
        QCOMPARE(f.model.appLockEnabled(), endsOn);
        QCOMPARE(f.appLock.prompts, prompts);
        QCOMPARE(f.model.dialogs()->title(), dialog);
        if (!dialog.isEmpty()) {
            QCOMPARE(f.model.dialogs()->message(),
                     QStringLiteral("请先在系统「设置」里设置 Face ID / 触控 ID 或锁屏密码。"));
            QCOMPARE(buttonTexts(f.model), QStringList{u"好/cancel"_qs});
        }
    }

    // The program's own adapters: no reminder permission and no app lock on this desktop.
    void desktopAdaptersRefuseBothSwitches()
    {
        Fixture f(false);
        f.model.requestReminder(true);
        QTRY_COMPARE(f.model.dialogs()->title(), QStringLiteral("需要通知权限"));
        // This dialog has to be closed first, because the next one would otherwise wait behind it
        // and its title would not show.
        f.model.dialogs()->choose(0);
        f.model.requestAppLock(true);
        QTRY_COMPARE(f.model.dialogs()->title(), QStringLiteral("无法开启 App 锁"));
        QVERIFY(!f.context.settings().reminderEnabled());
        QVERIFY(!f.context.settings().appLockEnabled());
    }

    void timeSheetOpensOnTheStoredTimeAndDismissKeepsIt()
    {
        Fixture f;
        f.context.settings().setReminderTime(7, 5);
        f.model.openTimeSheet();
        QVERIFY(f.model.timeSheetOpen());
        const QDateTime chosen = f.model.chosenTime().toLocalTime();
        // The date comes from the fixed clock and only the time from the settings. Both are
        // compared in local time, whatever form the model returns.
        QCOMPARE(chosen.date(), QDate(2025, 6, 15));
        QCOMPARE(chosen.time(), QTime(7, 5));

        f.model.chooseTime(QStringLiteral("set"),
                           QDateTime(QDate(2025, 6, 15), QTime(22, 30), Qt::LocalTime));
        // A dismissed picker sends an invalid QVariant along, and the 22:30 chosen before must
        // survive it.
        f.model.chooseTime(QStringLiteral("dismissed"), QVariant());
        QCOMPARE(f.model.chosenTime().toLocalTime().time(), QTime(22, 30));
        f.model.dismissTimeSheet();
        QVERIFY(!f.model.timeSheetOpen());
        // The choice lived in the model alone, so the store still holds 7:05 after the sheet is
        // dismissed.
        QCOMPARE(f.context.settings().reminderHour(), 7);
        QCOMPARE(f.context.settings().reminderMinute(), 5);

        f.model.openTimeSheet(); // a fresh start: the stored time, not the abandoned choice
        QCOMPARE(f.model.chosenTime().toLocalTime().time(), QTime(7, 5));
    }

    void timeSheetDoneStoresTheChosenTime_data()
    {
        QTest::addColumn<bool>("reminderOn");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("reminder on: rescheduled") << true << QStringList{u"schedule 22:30"_qs};
        QTest::newRow("reminder off: only stored") << false << QStringList();
    }
    void timeSheetDoneStoresTheChosenTime()
    {
        QFETCH(bool, reminderOn);
        QFETCH(QStringList, calls);
        Fixture f;
        f.context.settings().setReminderEnabled(reminderOn);
        f.model.openTimeSheet();
        f.model.chooseTime(QStringLiteral("set"),
                           QDateTime(QDate(2025, 6, 15), QTime(22, 30), Qt::LocalTime));
        f.model.confirmTimeSheet();
        QVERIFY(!f.model.timeSheetOpen());
        QCOMPARE(f.context.settings().reminderHour(), 22);
        QCOMPARE(f.context.settings().reminderMinute(), 30);
        QCOMPARE(f.model.reminderTimeText(), QStringLiteral("22:30"));
        // Setting the store directly logs nothing, so a single "schedule 22:30" can come only from
        // confirming the sheet. With the reminder off the log must stay empty, without even a
        // cancel.
        QCOMPARE(f.notifications.log, calls);
    }

    void exportWritesTheExportText()
    {
        Fixture f;
        f.record("2025-06-14", 8, QStringLiteral("和朋友去爬山"));
        f.context.tags().addTag(QStringLiteral("咖啡"));
        QSignalSpy requested(&f.model, &ProfileViewModel::exportRequested);
        f.model.activate(QStringLiteral("export"));
        QTRY_COMPARE(requested.size(), 1); // after asking the bus for a portal
        // The local date: in UTC it is still the 14th.
        QCOMPARE(requested.at(0).at(1).toUrl().fileName(),
                 QStringLiteral("aurelo-export-2025-06-15.json"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("出口.json"));
        QVERIFY(f.model.exportTo(QUrl::fromLocalFile(path)));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file must match byte for byte what the same stores give now. The fixed clock keeps
        // the time of the call from making a difference.
        QCOMPARE(written.readAll(),
                 JournalExport::text(f.context.mood(), f.context.tags(), f.context.clock()));
        QCOMPARE(f.model.dialogs()->title(), QString());
        // For this user alone, also where it replaces a file others could read.
        const auto others = [&path] { return int(QFile::permissions(path) & 0x00ff); };
        QCOMPARE(others(), 0); // no group or other bits
        // Opens the file to group and others on purpose, so the next export has to drop those bits
        // rather than take them over from the file it replaces. With ReadGroup (0x0040) and
        // ReadOther (0x0004) set, others() would give 0x44.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        QVERIFY(f.model.exportTo(QUrl::fromLocalFile(path)));
        QCOMPARE(others(), 0);
    }

    void exportWithoutASaveDialogGoesToTheClipboard()
    {
        Fixture f;
        f.record("2025-06-14", 2, QStringLiteral("很难过的一天"));
        // Emptied first, so that text left by an earlier test cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        f.model.exportToClipboard();
        // The clipboard holds a QString and the export is bytes, so the text is converted to UTF-8
        // before comparing.
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(),
                 JournalExport::text(f.context.mood(), f.context.tags(), f.context.clock()));
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("已复制导出数据"));
        QCOMPARE(buttonTexts(f.model), QStringList{u"好/cancel"_qs});
    }

    // A write that fails says so, and leaves what was there before untouched.
    void failedExportShowsWhy()
    {
        Fixture f;
        QTemporaryDir folder;
        // A plain file stands where the target path needs a folder, so opening
        // "not-a-folder/aurelo-export.json" fails whatever rights the user running the test has.
        const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        QSignalSpy requested(f.model.dialogs(), &DialogQueue::requested);

        QVERIFY(!f.model.exportTo(QUrl::fromLocalFile(blocker + u"/aurelo-export.json")));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("导出失败"));
        QVERIFY2(f.model.dialogs()->message().startsWith(u"无法写入「aurelo-export.json」："),
                 qPrintable(f.model.dialogs()->message()));
        QVERIFY(f.model.dialogs()->message().size() > 22); // the system's reason follows
        QCOMPARE(buttonTexts(f.model), QStringList{u"好/cancel"_qs});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArrayLiteral("kept"));
    }

    void clearLocalDataAsksFirst()
    {
        Fixture f;
        f.record("2025-06-14", 8);
        f.record("2025-06-15", 3, QStringLiteral("累"));
        // Removing a recorded day leaves its date in deletedDates(), so clearing has more to drop
        // than the entries. From here there is one recorded day and one deleted date.
        f.context.mood().remove(QStringLiteral("2025-06-14"));
        f.context.tags().addTag(QStringLiteral("咖啡"));
        f.context.settings().setReminderTime(7, 5);

        f.model.activate(QStringLiteral("clearLocal"));
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("清空本机记录？"));
        QCOMPARE(f.model.dialogs()->message(), QStringLiteral("所有心情记录将被删除，不可恢复。"));
        QCOMPARE(buttonTexts(f.model), (QStringList{u"取消/cancel"_qs, u"清空/destructive"_qs}));
        f.model.dialogs()->choose(0);
        // After a cancel both the day and the deletion mark must still be there.
        QCOMPARE(f.model.recordedDays(), 1);
        QCOMPARE(f.context.mood().deletedDates().size(), 1);

        f.model.activate(QStringLiteral("clearLocal"));
        f.model.dialogs()->choose(1);
        QCOMPARE(f.model.recordedDays(), 0);
        // Clearing drops the deletion marks along with the entries, while the custom tag and the
        // reminder hour checked next stay as they were.
        QVERIFY(f.context.mood().deletedDates().isEmpty());
        QCOMPARE(f.context.tags().customTags().size(), 1);
        QCOMPARE(f.context.settings().reminderHour(), 7);
        QCOMPARE(f.model.dialogs()->title(), QString());
    }

    // A dialog asked for while another shows waits for it to close.
    void dialogsShowOneAtATime()
    {
        Fixture f(false);
        QSignalSpy requested(f.model.dialogs(), &DialogQueue::requested);
        f.model.activate(QStringLiteral("clearLocal"));
        f.model.requestAppLock(true); // the desktop adapter answers at once
        // Two dialogs have been asked for but the count is 1: the signal marks a dialog being
        // shown, not one being queued.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("清空本机记录？"));
        f.model.dialogs()->choose(0);
        // Closing the first brings up the second within the same call, taking the count from 1 to
        // 2.
        QCOMPARE(requested.size(), 2);
        QCOMPARE(f.model.dialogs()->title(), QStringLiteral("无法开启 App 锁"));
        f.model.dialogs()->choose(0);
        QCOMPARE(f.model.dialogs()->title(), QString());
        // Closing the last dialog leaves nothing to show, so no further signal is sent.
        QCOMPARE(requested.size(), 2);
    }
};

// Supplies main() with the application object that the clipboard and the coroutine timers need.
// The .moc include below is required because a Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestProfileViewModel)
#include "tst_profileviewmodel.moc"
