// The program's own account and sync classes against the real aurelo-service on loopback: an
// account's whole life, and two machines sharing one journal.
#include "base/RandomSource.h"
#include "cloud/AccountCalls.h"
#include "program/AppContext.h"
#include "storage/FileStorage.h"
#include "storage/StorageKeys.h"
#include "support/ProgramMachine.h"
#include "support/ServiceOnLoopback.h"
#include "support/TestSetup.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral(" 月亮 moon-2025 ");

// A machine of the journey, with the steps its tests repeat.
struct Machine : ProgramMachine
{
    using ProgramMachine::ProgramMachine;

    [[nodiscard]] MoodStore &mood() { return m_context->mood(); }

    std::optional<ServiceError> login(const QString &password = kPassword)
    {
        return QCoro::waitFor(auth().login(kEmail, password));
    }
    std::optional<ServiceError> sync() { return QCoro::waitFor(m_context->sync().syncNow()); }
    void save(const char *date, int score, const char *note, const QStringList &tags = {})
    {
        mood().upsert({QString::fromLatin1(date), score, QString::fromUtf8(note), tags});
    }

    // Each day as "date score note", in journal order.
    [[nodiscard]] QStringList days()
    {
        QStringList out;
        for (const MoodEntry &entry : mood().entries().entries())
            out.append(entry.entryDate() + u' ' + QString::number(entry.score()) + u' ' +
                       entry.note());
        return out;
    }
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestServiceJourney : public QObject
{
    Q_OBJECT

    ServiceOnLoopback m_service;
    FixedClock m_clock = clockAt("2025-06-15T09:30:00");

#ifdef AURELO_SERVICE_BINARY
    // The day's entries as the service holds them, "date score note tag|tag", in its order.
    [[nodiscard]] QStringList serviceDays(const QString &token)
    {
        const HttpAnswer answer = m_service->post("/sync/pull", {}, token);
        if (answer.status != 200)
            return {u"status "_qs + QString::number(answer.status)};
        QStringList out;
        for (const QJsonValue &value : answer.data()[u"entries"_qs].toArray()) {
            const QJsonObject entry = value.toObject();
            QStringList tags;
            for (const QJsonValue &tag : entry[u"tagNames"_qs].toArray())
                tags.append(tag.toString());
            out.append(entry[u"entryDate"_qs].toString() + u' ' +
                       QString::number(entry[u"score"_qs].toInt()) + u' ' +
                       entry[u"note"_qs].toString() + u' ' + tags.join(u'|'));
        }
        return out;
    }
    // Registers kEmail as a user would type it.
    void registerOn(Machine &machine)
    {
        m_service.registerOn(machine, u"  Mei@Example.COM "_qs, kEmail, kPassword, u"小梅"_qs);
    }
    // Registers on `machine` and syncs one day, 14 June.
    void registerWithOneDay(Machine &machine)
    {
        registerOn(machine);
        if (QTest::currentTestFailed())
            return;
        machine.save("2025-06-14", 7, "散步");
        QCOMPARE(outcome(machine.sync()), u"ok"_qs);
    }
    // A registers and syncs 10 June (5, `first`) and 11 June (6, `second`); B signs in and
    // syncs the same two days.
    void shareTwoDays(Machine &a, Machine &b, const char *first, const char *second)
    {
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        a.save("2025-06-10", 5, first);
        a.save("2025-06-11", 6, second);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(outcome(b.login()), u"ok"_qs);
        QCOMPARE(outcome(b.sync()), u"ok"_qs);
    }
#endif

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
    }

    void init()
    {
        m_clock = clockAt("2025-06-15T09:30:00");
        m_service.start();
    }

    void cleanup()
    {
        m_service.stop();
    }

#ifdef AURELO_SERVICE_BINARY
    // Register, sync a journal, sign in on a second machine, restart the first.
    void registerSyncAndRestart()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(a.auth().email(), kEmail);
        QCOMPARE(a.auth().displayName(), u"小梅"_qs);

        const Tag cat = a.context().tags().addTag(u"猫"_qs);
        a.save("2025-06-14", 8, "晚饭很好吃", {u"p_food"_qs, cat.id});
        a.save("2025-06-10", 2, "失眠", {u"p_sleep"_qs});
        a.save("2025-06-12", 5, "");
        a.mood().remove(u"2025-06-12"_qs);
        const QString dinnerSaved = a.mood().getByDate(u"2025-06-14"_qs)->updatedAt();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);

        const QString token = *a.auth().token();
        QCOMPARE(serviceDays(token), QStringList({u"2025-06-10 2 失眠 睡眠"_qs,
                                                  u"2025-06-14 8 晚饭很好吃 饮食|猫"_qs}));
        // The pull's order, the date order; the times are the saves', not the sync's.
        QCOMPARE(a.days(), QStringList({u"2025-06-10 2 失眠"_qs, u"2025-06-14 8 晚饭很好吃"_qs}));
        QCOMPARE(a.mood().getByDate(u"2025-06-14"_qs)->updatedAt(), dinnerSaved);
        QCOMPARE(a.mood().getByDate(u"2025-06-14"_qs)->tagIds(),
                 QStringList({u"p_food"_qs, cat.id}));
        QVERIFY(a.mood().deletedDates().isEmpty());

        Machine b(m_service.base(), m_clock, 2);
        QCOMPARE(outcome(b.login()), u"ok"_qs);
        QCOMPARE(outcome(b.sync()), u"ok"_qs);
        QCOMPARE(b.days(), a.days());
        const QStringList bTags = b.mood().getByDate(u"2025-06-14"_qs)->tagIds();
        QCOMPARE(bTags.size(), 2);
        QCOMPARE(b.context().tags().byId(bTags[1])->name, u"猫"_qs);

        // A restart keeps the session and the journal, and syncs without signing in again; the
        // days come back from the service as they were saved.
        const QByteArray journal = a.mood().envelope();
        const QStringList days = a.days();
        a.start();
        QVERIFY(a.auth().isAuthed());
        QCOMPARE(*a.auth().token(), token);
        QCOMPARE(a.mood().envelope(), journal);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.days(), days);
        QCOMPARE(a.mood().getByDate(u"2025-06-14"_qs)->updatedAt(), dinnerSaved);
    }

    // An expired access token is renewed once and the pair rotated; the used refresh token,
    // shown again, ends the whole session.
    void renewalRotationAndReuse()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithOneDay(a);
        if (QTest::currentTestFailed())
            return;
        const AuthTokens first = *a.auth().tokens();

        m_service->advanceClock(16min);
        QCOMPARE(serviceDays(first.accessToken), QStringList({u"status 401"_qs}));
        a.save("2025-06-15", 8, "晴");
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        const AuthTokens second = *a.auth().tokens();
        QVERIFY(second.accessToken != first.accessToken);
        QVERIFY(second.refreshToken != first.refreshToken);
        QCOMPARE(serviceDays(second.accessToken).size(), 2);

        // The renewal survives a restart: the rotated pair was kept.
        a.start();
        QCOMPARE(a.auth().tokens()->refreshToken, second.refreshToken);

        const HttpAnswer reused = m_service->post("/auth/refresh",
                                                  {{ u"refreshToken"_qs,
                                                     first.refreshToken }});
        QVERIFY2(!reused.success() && reused.status >= 400, reused.body.constData());
        QCOMPARE(serviceDays(second.accessToken), QStringList({u"status 401"_qs}));
        // The program finds out at its next call: the renewal is refused and it signs out,
        // keeping the journal.
        const QStringList days = a.days();
        const std::optional<ServiceError> refused = a.sync();
        QVERIFY(refused);
        QCOMPARE(refused->status, 401);
        QVERIFY(!a.auth().isAuthed());
        QCOMPARE(a.days(), days);

        QCOMPARE(outcome(a.login()), u"ok"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.days(), days);
    }

    // What another machine backed up arrives without a change here: when the program starts,
    // and when its window comes back after a while away.
    void anotherMachinesChangeArrives()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithOneDay(a);
        if (QTest::currentTestFailed())
            return;
        Machine b(m_service.base(), m_clock, 2);
        QCOMPARE(outcome(b.login()), u"ok"_qs);
        QCOMPARE(outcome(b.sync()), u"ok"_qs);

        a.save("2025-06-15", 8, "晴");
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        b.start();
        QTRY_COMPARE(sorted(b.days()), sorted(a.days()));
        QTRY_VERIFY(!b.context().syncSchedule().running());

        a.save("2025-06-13", 4, "下雨");
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        b.context().syncSchedule().setWindowPresent(false);
        m_clock.advanceMSecs(5 * 60'000);
        b.context().syncSchedule().setWindowPresent(true);
        QTRY_COMPARE(b.days().size(), 3);
        QCOMPARE(sorted(b.days()), sorted(a.days()));
    }

    // Signing out ends the session at the service: its refresh token renews no more, and its
    // access token reads nothing.
    void signingOutEndsTheSessionAtTheService()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithOneDay(a);
        if (QTest::currentTestFailed())
            return;
        const AuthTokens tokens = *a.auth().tokens();
        QCOMPARE(serviceDays(tokens.accessToken).size(), 1);
        a.auth().logout();
        QVERIFY(!a.auth().isAuthed());
        QTRY_COMPARE(serviceDays(tokens.accessToken), QStringList({u"status 401"_qs}));
        const HttpAnswer renewal =
            m_service->post("/auth/refresh", {{u"refreshToken"_qs, tokens.refreshToken}});
        QVERIFY2(!renewal.success() && renewal.status == 400, renewal.body.constData());
    }

    void passwordResetAndAccountDeletion()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerWithOneDay(a);
        if (QTest::currentTestFailed())
            return;
        ApiClient &api = a.context().api();

        // Codes are one a minute per address.
        m_service->advanceClock(61s);
        QCOMPARE(outcome(QCoro::waitFor(AccountCalls::forgotPassword(api, u" MEI@example.com"_qs))),
                 u"ok"_qs);
        const QString code = m_service->latestCode(kEmail);
        QCOMPARE(code.size(), 6);
        const QString wrong = code == u"000000" ? u"111111"_qs : u"000000"_qs;
        const QString newPassword = u"新的 password"_qs;
        QVERIFY(QCoro::waitFor(AccountCalls::resetPassword(api, kEmail, wrong, newPassword)));
        QCOMPARE(
            outcome(QCoro::waitFor(AccountCalls::resetPassword(api, kEmail, code, newPassword))),
            u"ok"_qs);
        // Used once only.
        QVERIFY(QCoro::waitFor(AccountCalls::resetPassword(api, kEmail, code, kPassword)));

        a.auth().logout();
        QVERIFY(a.login(kPassword).has_value());
        QVERIFY(!a.auth().isAuthed());
        QCOMPARE(outcome(a.login(newPassword)), u"ok"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.days(), QStringList({u"2025-06-14 7 散步"_qs}));

        const QString token = *a.auth().token();
        QCOMPARE(outcome(QCoro::waitFor(a.auth().deleteAccount())), u"ok"_qs);
        QVERIFY(!a.auth().isAuthed());
        QCOMPARE(a.days(), QStringList({u"2025-06-14 7 散步"_qs})); // the journal stays here
        QCOMPARE(serviceDays(token), QStringList({u"status 401"_qs}));
        QVERIFY(a.login(newPassword).has_value());

        // The address is free again, and the new account starts with no journal.
        m_service->advanceClock(61s);
        const HttpAnswer again = m_service->registerAccount(kEmail, newPassword);
        QVERIFY2(again.success(), again.body.constData());
        QCOMPARE(serviceDays(ServiceProcess::accessToken(again)), QStringList());
    }

    // A day edited on A while B holds the earlier copy: whichever machine syncs first, the edit
    // survives on the service and on both machines.
    void theNewerEditWins_data()
    {
        QTest::addColumn<bool>("aFirst");
        QTest::newRow("A syncs first") << true;
        QTest::newRow("B syncs first") << false;
    }
    void theNewerEditWins()
    {
        QFETCH(bool, aFirst);
        Machine a(m_service.base(), m_clock, 1);
        Machine b(m_service.base(), m_clock, 2);
        shareTwoDays(a, b, "原来的", "不变");
        if (QTest::currentTestFailed())
            return;

        m_clock.advanceMSecs(60'000);
        a.save("2025-06-10", 8, "改过了");
        m_clock.advanceMSecs(60'000);
        if (aFirst) {
            QCOMPARE(outcome(a.sync()), u"ok"_qs);
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
        } else {
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
            QCOMPARE(b.days().first(), u"2025-06-10 5 原来的"_qs); // not yet sent by A
            m_clock.advanceMSecs(60'000);
            QCOMPARE(outcome(a.sync()), u"ok"_qs);
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
        }
        m_clock.advanceMSecs(60'000);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);

        const QStringList expected{u"2025-06-10 8 改过了"_qs, u"2025-06-11 6 不变"_qs};
        QCOMPARE(serviceDays(*a.auth().token()),
                 QStringList({u"2025-06-10 8 改过了 "_qs, u"2025-06-11 6 不变 "_qs}));
        QCOMPARE(a.days(), expected);
        QCOMPARE(b.days(), expected);
    }

    // A day deleted on A while B still has it stays deleted, in either order; an edit made on
    // B after the deletion is newer, and brings the day back.
    void aDeletedDayStaysDeleted_data()
    {
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("editedOnBLater");
        QTest::newRow("A syncs first") << true << false;
        QTest::newRow("B syncs first") << false << false;
        QTest::newRow("B edits the day after the deletion") << true << true;
    }
    void aDeletedDayStaysDeleted()
    {
        QFETCH(bool, aFirst);
        QFETCH(bool, editedOnBLater);
        Machine a(m_service.base(), m_clock, 1);
        Machine b(m_service.base(), m_clock, 2);
        shareTwoDays(a, b, "要删的", "留着");
        if (QTest::currentTestFailed())
            return;

        m_clock.advanceMSecs(60'000);
        a.mood().remove(u"2025-06-10"_qs);
        m_clock.advanceMSecs(60'000);
        if (editedOnBLater)
            b.save("2025-06-10", 9, "其实很好");
        if (aFirst) {
            QCOMPARE(outcome(a.sync()), u"ok"_qs);
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
        } else {
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
            QCOMPARE(outcome(a.sync()), u"ok"_qs);
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
        }
        QCOMPARE(outcome(a.sync()), u"ok"_qs);

        const QStringList expected =
            editedOnBLater ? QStringList({u"2025-06-10 9 其实很好"_qs, u"2025-06-11 6 留着"_qs})
                           : QStringList({u"2025-06-11 6 留着"_qs});
        QCOMPARE(a.days(), expected);
        QCOMPARE(b.days(), expected);
        QCOMPARE(serviceDays(*a.auth().token()).size(), expected.size());
        QVERIFY(a.mood().deletedDates().isEmpty());
        QVERIFY(b.mood().deletedDates().isEmpty());
    }
#endif
};

QTEST_GUILESS_MAIN(TestServiceJourney)
#include "tst_servicejourney.moc"
