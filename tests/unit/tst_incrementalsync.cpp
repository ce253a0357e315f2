// The program's sync against the real aurelo-service on loopback, once the journal is synced:
// what a save sends and brings back, two machines taking turns, the cursors the service cannot
// serve, days it refuses, journals too large for one push, and the stored journal after
// signing out.
#include "base/RandomSource.h"
#include "cloud/CloudSync.h"
#include "program/AppContext.h"
#include "storage/StorageKeys.h"
#include "support/ProgramMachine.h"
#include "support/ServiceOnLoopback.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025-night");

// Every request the program makes, path and body, as it leaves.
class RecordingNetwork final : public QNetworkAccessManager
{
public:
    struct Sent
    {
        QString path; // below /api
        QByteArray body;
    };
    QList<Sent> sent;

    [[nodiscard]] QList<QByteArray> bodiesTo(const QString &path) const
    {
        QList<QByteArray> bodies;
        for (const Sent &request : sent) {
            if (request.path == path)
                bodies.append(request.body);
        }
        return bodies;
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *data) override
    {
        sent.append({request.url().path().mid(4), data ? data->peek(data->size()) : QByteArray()});
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// Made before the machine's context, which keeps a pointer to it.
struct RecordedCalls
{
    std::unique_ptr<RecordingNetwork> network = std::make_unique<RecordingNetwork>();
};

struct Machine : RecordedCalls, ProgramMachine
{
    Machine(const QUrl &base, const Clock &clock, quint64 seed)
        : ProgramMachine(base, clock, seed, network.get())
    { }

    [[nodiscard]] MoodStore &mood() { return m_context->mood(); }
    [[nodiscard]] CloudSync &cloud() { return m_context->sync(); }
    std::optional<ServiceError> sync() { return QCoro::waitFor(m_context->sync().syncNow()); }
    void save(const char *date, int score, const QString &note, const QStringList &tags = {})
    {
        mood().upsert({QString::fromLatin1(date), score, note, tags});
    }
    [[nodiscard]] QStringList days()
    {
        QStringList out;
        for (const MoodEntry &entry : mood().entries().entries())
            out.append(entry.entryDate() + u' ' + QString::number(entry.score()) + u' ' +
                       entry.note());
        return out;
    }
    [[nodiscard]] QHash<QString, QString> ids()
    {
        QHash<QString, QString> out;
        for (const MoodEntry &entry : mood().entries().entries())
            out.insert(entry.entryDate(), entry.id());
        return out;
    }
    [[nodiscard]] QByteArray storedJournal() const
    {
        QFile file(QDir(m_folder.path()).filePath(StorageKeys::mood + u".json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QJsonArray entriesOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body)[u"entries"_qs].toArray();
}

} // namespace

class TestIncrementalSync : public QObject
{
    Q_OBJECT

    ServiceOnLoopback m_service;
    FixedClock m_clock = clockAt("2025-06-15T09:30:00");

#ifdef AURELO_SERVICE_BINARY
    // The service's journal, "date score note", in its order.
    [[nodiscard]] QStringList serviceDays(Machine &machine)
    {
        const HttpAnswer answer =
            m_service->call("POST", "/sync/pull", "{}", machine.auth().token().value_or(QString()));
        QStringList out;
        for (const QJsonValue &value : answer.data()[u"entries"_qs].toArray())
            out.append(value[u"entryDate"_qs].toString() + u' ' +
                       QString::number(value[u"score"_qs].toInt()) + u' ' +
                       value[u"note"_qs].toString());
        return out;
    }
    void registerOn(Machine &machine)
    {
        m_service.registerOn(machine, kEmail, kEmail, kPassword, u"小梅"_qs);
    }
    // A registers and syncs 10 and 11 June; B signs in and syncs them too.
    void shareTwoDays(Machine &a, Machine &b)
    {
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        a.save("2025-06-10", 5, u"原来的"_qs);
        a.save("2025-06-11", 6, u"不变"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(outcome(QCoro::waitFor(b.auth().login(kEmail, kPassword))), u"ok"_qs);
        QCOMPARE(outcome(b.sync()), u"ok"_qs);
        QVERIFY(a.mood().syncState() && b.mood().syncState());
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
    // After a sync, a save pushes that one day and pulls that one day back; every entry keeps
    // its id, and a sync with nothing to send only asks what changed.
    void aSaveAfterASyncMovesOneDayEachWay()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        for (int day = 1; day <= 30; ++day)
            a.mood().upsert(
                {QDate(2025, 5, day).toString(Qt::ISODate), 1 + day % 10, u"五月"_qs, {}});
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(entriesOf(a.network->bodiesTo(u"/sync/push"_qs).last()).size(), 30);
        QCOMPARE(a.network->bodiesTo(u"/sync/pull"_qs).last(), QByteArray("{}"));
        QVERIFY(a.mood().syncState());
        const qint64 cursor = a.mood().syncState()->cursor;
        const QHash<QString, QString> ids = a.ids();

        a.network->sent.clear();
        m_clock.advanceMSecs(60'000);
        a.save("2025-05-10", 9, u"改了"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.network->sent.size(), 2);
        const QJsonArray pushed = entriesOf(a.network->bodiesTo(u"/sync/push"_qs).value(0));
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed[0][u"entryDate"_qs].toString(), u"2025-05-10"_qs);
        const QByteArray pull = a.network->bodiesTo(u"/sync/pull"_qs).value(0);
        QCOMPARE(QJsonDocument::fromJson(pull)[u"cursor"_qs].toInteger(), cursor);
        // What the service answered that pull: the one day.
        const HttpAnswer answer = m_service->call("POST", "/sync/pull", pull, *a.auth().token());
        QCOMPARE(answer.data()[u"entries"_qs].toArray().size(), 1);
        QCOMPARE(answer.data()[u"deletedDates"_qs].toArray().size(), 0);

        QCOMPARE(a.ids(), ids);
        QCOMPARE(a.mood().getByDate(u"2025-05-10"_qs)->note(), u"改了"_qs);
        QVERIFY(a.mood().syncState()->pending.isEmpty());
        QVERIFY(a.mood().syncState()->cursor > cursor);
        QCOMPARE(a.days(), serviceDays(a));

        a.network->sent.clear();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.network->sent.size(), 1);
        QCOMPARE(a.network->sent[0].path, u"/sync/pull"_qs);
        QCOMPARE(a.ids(), ids);
    }

    // Two machines edit or delete the same day between syncs: the newer change wins on both,
    // whichever syncs first, and every sync after the first is one of changes only.
    void twoMachinesConvergeByChanges_data()
    {
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("deletedOnA");
        QTest::addColumn<QStringList>("expected");
        const QStringList edited{u"2025-06-10 8 B 后改的"_qs, u"2025-06-11 6 不变"_qs};
        const QStringList deleted{u"2025-06-11 6 不变"_qs};
        QTest::newRow("newer edit on B, A syncs first") << true << false << edited;
        QTest::newRow("newer edit on B, B syncs first") << false << false << edited;
        QTest::newRow("newer deletion on A, A syncs first") << true << true << deleted;
        QTest::newRow("newer deletion on A, B syncs first") << false << true << deleted;
    }
    void twoMachinesConvergeByChanges()
    {
        QFETCH(bool, aFirst);
        QFETCH(bool, deletedOnA);
        QFETCH(QStringList, expected);
        Machine a(m_service.base(), m_clock, 1);
        Machine b(m_service.base(), m_clock, 2);
        shareTwoDays(a, b);
        if (QTest::currentTestFailed())
            return;
        a.network->sent.clear();
        b.network->sent.clear();

        m_clock.advanceMSecs(60'000);
        if (deletedOnA) {
            b.save("2025-06-10", 2, u"B 先改的"_qs);
            m_clock.advanceMSecs(60'000);
            a.mood().remove(u"2025-06-10"_qs);
        } else {
            a.save("2025-06-10", 3, u"A 先改的"_qs);
            m_clock.advanceMSecs(60'000);
            b.save("2025-06-10", 8, u"B 后改的"_qs);
        }
        Machine &first = aFirst ? a : b;
        Machine &second = aFirst ? b : a;
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(outcome(first.sync()), u"ok"_qs);
            QCOMPARE(outcome(second.sync()), u"ok"_qs);
        }

        QCOMPARE(a.days(), expected);
        QCOMPARE(b.days(), expected);
        QCOMPARE(serviceDays(a), expected);
        QVERIFY(a.mood().deletedDates().isEmpty() && b.mood().deletedDates().isEmpty());
        for (Machine *machine : {&a, &b}) {
            for (const QByteArray &pull : machine->network->bodiesTo(u"/sync/pull"_qs))
                QVERIFY2(pull.contains("cursor"), pull.constData());
        }
    }

    // A cursor the service cannot serve: after a restore from an older copy (its sequence behind
    // the cursor) the program puts its whole journal back and takes the service's; after the
    // service forgot old deletions (the cursor below them) it takes the service's whole
    // journal without pushing its own, so the day deleted elsewhere stays deleted.
    void cursorsTheServiceCannotServeFallBackToTheWholeJournal_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("database restored") << true;
        QTest::newRow("deletions forgotten") << false;
    }
    void cursorsTheServiceCannotServeFallBackToTheWholeJournal()
    {
        QFETCH(bool, restored);
        Machine a(m_service.base(), m_clock, 1);
        Machine b(m_service.base(), m_clock, 2);
        shareTwoDays(a, b);
        if (QTest::currentTestFailed())
            return;
        QString problem;
        const auto sql = [&](const char *statement) {
            return m_service->runSql(statement, &problem);
        };
        QStringList expected;
        if (restored) {
            a.save("2025-06-12", 7, u"恢复前的最后一天"_qs);
            QCOMPARE(outcome(a.sync()), u"ok"_qs);
            // The copy the database comes back from predates that day.
            QVERIFY2(sql("DELETE FROM journal_entries WHERE entry_date = '2025-06-12'"),
                     qPrintable(problem));
            QVERIFY2(sql("UPDATE journal_sync SET seq = seq - 1"), qPrintable(problem));
            expected = QStringList{u"2025-06-10 5 原来的"_qs, u"2025-06-11 6 不变"_qs,
                                   u"2025-06-12 7 恢复前的最后一天"_qs};
        } else {
            b.mood().remove(u"2025-06-11"_qs);
            QCOMPARE(outcome(b.sync()), u"ok"_qs);
            QVERIFY2(sql("DELETE FROM journal_entries WHERE deleted = 1"), qPrintable(problem));
            QVERIFY2(sql("UPDATE journal_sync SET floor_seq = seq"), qPrintable(problem));
            expected = QStringList{u"2025-06-10 5 原来的"_qs};
        }
        a.network->sent.clear();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.days(), expected);
        QCOMPARE(serviceDays(a), expected);
        // Restored: a push of everything, then the whole journal; forgotten: the whole journal.
        const QList<QByteArray> pulls = a.network->bodiesTo(u"/sync/pull"_qs);
        QCOMPARE(pulls.size(), restored ? 2 : 1);
        QCOMPARE(pulls.last().contains("cursor"), !restored);
        if (restored)
            QCOMPARE(entriesOf(a.network->bodiesTo(u"/sync/push"_qs).last()).size(), 3);
        // The next sync is one of changes again.
        a.network->sent.clear();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QVERIFY(a.network->bodiesTo(u"/sync/pull"_qs).value(0).contains("cursor"));
        QCOMPARE(a.days(), expected);
    }

    // Ten years of long notes, and a note at the limit, back up in pushes below the service's
    // body limit; a note over the limit is never sent and one with too many tags is refused:
    // both are listed with their reason, keep their entries here, and are not sent again until
    // edited.
    void aLargeJournalBacksUpAndRefusedDaysAreListed()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        QList<MoodStore::Draft> drafts;
        const QDate first(2015, 6, 10);
        const QString note400 = u"今天记下的一段话。"_qs.repeated(44) + u"好好好好"_qs;
        QCOMPARE(note400.size(), 400);
        for (int day = 0; day < 3651; ++day)
            drafts.append({first.addDays(day).toString(Qt::ISODate), 1 + day % 10, note400, {}});
        const QString flag = QStringLiteral("\U0001F1E8\U0001F1F3");
        drafts.append({u"2014-01-01"_qs, 5, QString(19999, u'长') + flag, {}});
        drafts.append({u"2014-01-02"_qs, 5, QString(20001, u'长'), {}});
        QStringList manyTags;
        for (int i = 0; i < 65; ++i)
            manyTags.append(a.context().tags().addTag(u"标签"_qs + QString::number(i)).id);
        drafts.append({u"2014-01-03"_qs, 5, u"标签太多"_qs, manyTags});
        a.mood().putAll(drafts);
        QSignalSpy refusedChanged(&a.cloud(), &CloudSync::refusedDaysChanged);

        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        const QList<QByteArray> pushes = a.network->bodiesTo(u"/sync/push"_qs);
        QVERIFY(pushes.size() >= 5);
        qsizetype records = 0;
        for (const QByteArray &body : pushes) {
            QVERIFY(body.size() <= CloudSync::kPushBatchBytes);
            records += entriesOf(body).size();
        }
        QCOMPARE(records, 3651 + 2); // the note over the limit stays here
        const QList<CloudSync::RefusedDay> refused{{u"2014-01-02"_qs, u"noteTooLong"_qs},
                                                   {u"2014-01-03"_qs, u"tagsTooLong"_qs}};
        QCOMPARE(a.cloud().refusedDays(), refused);
        QVERIFY(refusedChanged.count() >= 1);
        const QStringList kept = serviceDays(a);
        QCOMPARE(kept.size(), 3651 + 1);
        QCOMPARE(kept.first(), u"2014-01-01 5 "_qs + QString(19999, u'长') + flag);
        QCOMPARE(a.mood().entries().size(), 3651 + 3);
        QCOMPARE(a.mood().getByDate(u"2014-01-02"_qs)->note().size(), 20001);

        // Not sent again until edited; the edit backs up and leaves the list.
        a.network->sent.clear();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QVERIFY(a.network->bodiesTo(u"/sync/push"_qs).isEmpty());
        QCOMPARE(a.cloud().refusedDays(), refused);
        const qsizetype changes = refusedChanged.count();
        a.save("2014-01-02", 6, u"改短了"_qs);
        QCOMPARE(refusedChanged.count(), changes + 1);
        QCOMPARE(a.cloud().refusedDays(), refused.mid(1));
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(a.cloud().refusedDays(), refused.mid(1));
        QCOMPARE(serviceDays(a).at(1), u"2014-01-02 6 改短了"_qs);
    }

    // A hundred years of days back up too.
    void aCenturyOfDaysBacksUp()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        QList<MoodStore::Draft> drafts;
        const QDate first(1925, 6, 16);
        for (int day = 0; day < 36500; ++day)
            drafts.append({first.addDays(day).toString(Qt::ISODate), 1 + day % 10, u"一天"_qs, {}});
        a.mood().putAll(drafts);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(serviceDays(a).size(), 36500);
        QVERIFY(a.mood().syncState() && a.mood().syncState()->pending.isEmpty());
        a.network->sent.clear();
        a.save("2025-06-14", 9, u"最后一天"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        QCOMPARE(entriesOf(a.network->bodiesTo(u"/sync/push"_qs).value(0)).size(), 1);
    }

    // Removing a tag changes what its days send: they go out again, without its name.
    void aRemovedTagLeavesTheDaysThatCarriedIt()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        const Tag cat = a.context().tags().addTag(u"猫"_qs);
        a.save("2025-06-13", 7, u"有猫"_qs, {cat.id, u"p_food"_qs});
        a.save("2025-06-14", 6, u"没有猫"_qs, {u"p_food"_qs});
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        a.context().tags().removeTag(cat.id);
        a.network->sent.clear();
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        const QJsonArray pushed = entriesOf(a.network->bodiesTo(u"/sync/push"_qs).value(0));
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed[0][u"tagNames"_qs].toArray(), QJsonArray({u"饮食"_qs}));
        const HttpAnswer answer = m_service->call("POST", "/sync/pull", "{}", *a.auth().token());
        QCOMPARE(answer.data()[u"entries"_qs].toArray()[0][u"tagNames"_qs].toArray(),
                 QJsonArray({u"饮食"_qs}));
    }

    // Signed in and synced, the stored journal carries its sync state; signed out, it is stored
    // without it, as a journal that was never synced is.
    void signingOutStoresTheJournalWithoutItsSyncState()
    {
        Machine a(m_service.base(), m_clock, 1);
        registerOn(a);
        if (QTest::currentTestFailed())
            return;
        a.save("2025-06-14", 8, u"晚饭很好吃"_qs);
        QCOMPARE(outcome(a.sync()), u"ok"_qs);
        a.save("2025-06-15", 6, u"还没同步"_qs);
        const QByteArray synced = a.storedJournal();
        const qsizetype at = synced.indexOf(",\"sync\":{\"account\":");
        QVERIFY2(at > 0, synced.constData());
        QVERIFY(synced.indexOf("\"pending\":[\"2025-06-15\"]", at) > at);

        a.auth().logout();
        QByteArray expected = synced;
        expected.remove(at, synced.indexOf("}}", at) + 2 - at);
        QCOMPARE(a.storedJournal(), expected);
        QVERIFY(!a.mood().syncState());
        // A later start, signed out, reads and writes it the same.
        a.start();
        a.save("2025-06-15", 6, u"还没同步"_qs);
        QCOMPARE(a.storedJournal(), expected);
    }
#endif
};

QTEST_GUILESS_MAIN(TestIncrementalSync)
#include "tst_incrementalsync.moc"
