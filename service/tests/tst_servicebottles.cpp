// Drift bottles on loopback: random picks that never return one's own, held or removed bottles,
// likes once per person, comments, the author's notifications, reports with a threshold of
// distinct reporters, the content filter and crisis words, limits, the operator's moderate
// command, anonymity in every answer, and account deletion.
#include "ServiceProcess.h"
#include "textsafety/tests/SafetyCases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <latch>
#include <thread>
#include <vector>

// Plays three people, Alice, Bob and Carol, against a running service to test drift bottles from
// throwing through to moderation. A test calls start with the options it needs, which launches the
// process on the database made by init and registers the three; the helpers then throw, pick,
// comment and report over HTTP. Most answers pass through call, which also collects their bodies
// for the anonymity test. Operators are played by running the service's moderate command as a
// separate process on the same database. Bottle ids are found by picking or from the moderation
// queue, so many tests depend on which bottles drift at that moment.
class TestServiceBottles : public QObject
{
    Q_OBJECT

private:
    // person fills this by position, so the order of the members matters. id and email are what
    // the anonymity test looks for in the answers.
    struct Person
    {
        QString token;
        QString id;
        QString email;
    };

    // Must outlive the process below, which is started with its URL; members are destroyed in
    // reverse order.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    // The three are empty until start registers them, and registered anew for each test.
    Person m_alice;
    Person m_bob;
    Person m_carol;
    QList<QByteArray> m_answers; // every bottle answer, for the anonymity check

    // Registers <name>@example.com with the password "password-<name>". Each person gets a client
    // address of their own.
    Person person(const char *name, const char *client)
    {
        const QString email = QLatin1String(name) + QStringLiteral("@example.com");
        const HttpAnswer answer = m_service->registerAccount(
            email, QStringLiteral("password-") + QLatin1String(name), client);
        return {ServiceProcess::accessToken(answer),
                answer.data()[QLatin1String("user")][QLatin1String("id")].toString(), email};
    }
    // Not part of init, because tests need different command-line options. It returns a bool so
    // that the test itself can stop and print the service's output.
    bool start(QStringList extra = {})
    {
        m_service = std::make_unique<ServiceProcess>(m_database->url(), std::move(extra));
        if (!m_service->start())
            return false;
        m_alice = person("alice", "10.0.0.1");
        m_bob = person("bob", "10.0.0.2");
        m_carol = person("carol", "10.0.0.3");
        return !m_alice.token.isEmpty() && !m_bob.token.isEmpty() && !m_carol.token.isEmpty() &&
               !m_alice.id.isEmpty();
    }
    HttpAnswer call(const QByteArray &method, const QByteArray &path, const QJsonObject &body,
                    const Person &who)
    {
        // An empty object is sent as no body at all, not as "{}", which is what GET and like
        // requests want here.
        const HttpAnswer answer = m_service->call(
            method, path, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(), who.token);
        // Not guarded by a lock, so call must stay on the test's own thread.
        m_answers.append(answer.body);
        return answer;
    }
    HttpAnswer throwBottle(const QString &content, const Person &who)
    {
        return call("POST", "/bottles", {{QStringLiteral("content"), content}}, who);
    }
    // On an empty sea the answer still has status 200, and its "bottle" is null.
    QJsonObject pick(const Person &who)
    {
        const HttpAnswer answer = call("GET", "/bottles/random", {}, who);
        // QCOMPARE contains a plain return, which does not compile in a function with a result.
        // Inside the lambda it records the failure and pick goes on.
        [&] { QCOMPARE(answer.status, 200); }();
        return answer.data();
    }
    QString pickedId(const Person &who)
    {
        // Gives an empty string when no bottle is drifting, because a lookup in a null value
        // yields an undefined one.
        return pick(who)[QLatin1String("bottle")][QLatin1String("id")].toString();
    }
    // A refused request has no "comments" and so gives an empty list too.
    QStringList commentsOn(const QString &bottle, const Person &who)
    {
        const HttpAnswer answer = call("GET", "/bottles/" + bottle.toUtf8() + "/comments", {}, who);
        QStringList out;
        for (const QJsonValue &c : answer.data()[QLatin1String("comments")].toArray())
            out << c[QLatin1String("content")].toString();
        return out;
    }
    QStringList notifications(const Person &who)
    {
        const HttpAnswer answer = call("GET", "/notifications", {}, who);
        QStringList out;
        // Joined as type and preview, for example "comment:下次一定行！", so that a test can compare
        // both at once.
        for (const QJsonValue &n : answer.data()[QLatin1String("notifications")].toArray())
            out << n[QLatin1String("type")].toString() + u':' +
                       n[QLatin1String("preview")].toString();
        return out;
    }
    // Sends an empty reason and hands back only the status.
    int report(const QString &type, const QString &id, const Person &who)
    {
        return call("POST", "/report",
                    {{QStringLiteral("targetType"), type},
                     {QStringLiteral("targetId"), id},
                     {QStringLiteral("reason"), QString()}},
                    who)
            .status;
    }
    // Every account made so far becomes a day and an hour older.
    void ageAccounts()
    {
        QString problem;
        // created_at counts milliseconds: 25 h × 3600 s × 1000 = 90000000. The change goes
        // straight into the database while the service runs, and accounts made afterwards stay
        // new.
        QVERIFY2(m_service->runSql("UPDATE accounts SET created_at = created_at - 90000000",
                                   &problem),
                 qPrintable(problem));
    }
    // Runs `aurelo-service moderate …` on the service's database; its exit code and output.
    int moderate(const QStringList &words, QString *output = nullptr)
    {
        QStringList arguments = QStringList{QStringLiteral("moderate")} + words;
        // An empty URL means the database lies in the service's data directory. The command must
        // open the same one, or it would moderate an empty queue.
        if (m_database->url().isEmpty())
            arguments << QStringLiteral("--data-dir") << m_service->dataDir() + u"/data";
        else
            arguments << QStringLiteral("--database") << m_database->url();
        QProcess process;
        process.start(QStringLiteral(AURELO_SERVICE_BINARY), arguments);
        process.waitForFinished(30000);
        if (output)
            *output =
                QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        // A crash becomes -1, which cannot be mistaken for the codes 0, 1 and 2 that the tests
        // expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The id of the one item in the queue whose text holds `content`.
    QString queued(const QString &content)
    {
        QString listing;
        moderate({QStringLiteral("list")}, &listing);
        for (const QString &line : listing.split(u'\n')) {
            if (line.contains(content))
                return line.section(u'\t', 1, 1);
        }
        // Callers check for the empty id first, since moderate would otherwise be run with a blank
        // argument.
        return {};
    }

private Q_SLOTS:
    // Only the database is made here; each test starts the service itself.
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        // The same test object serves all tests, so answers left from the previous one would be
        // counted again.
        m_answers.clear();
    }

    void cleanup()
    {
        // Harmless when a test stopped before start, as resetting an empty pointer does nothing.
        m_service.reset();
        m_database.reset();
    }

    void anEmptySeaSaysSo()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        const QJsonObject answer = pick(m_bob);
        // isNull is false for a missing member, so the answer must hold "bottle" with an explicit
        // null.
        QVERIFY(answer[QLatin1String("bottle")].isNull());
        QVERIFY(!answer[QLatin1String("message")].toString().isEmpty());
        // Alice's own bottle is not in her sea.
        QCOMPARE(throwBottle(QStringLiteral("你好，陌生人"), m_alice).status, 200);
        // Hers is the only bottle there is, so null shows that it was left out for her.
        QVERIFY(pick(m_alice)[QLatin1String("bottle")].isNull());
    }

    void aPickIsNeverHeldOrRemoved()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        const HttpAnswer open = throwBottle(QStringLiteral("今天的晚霞很好看"), m_alice);
        QCOMPARE(open.data()[QLatin1String("held")].toBool(), false);
        // The space inside 微 信 is deliberate: splitting the word must not get it past the filter.
        const HttpAnswer filtered =
            throwBottle(QStringLiteral("加我微 信 abc123 一起赚钱"), m_alice);
        QCOMPARE(filtered.status, 200);
        QCOMPARE(filtered.data()[QLatin1String("held")].toBool(), true);
        QVERIFY(
            filtered.data()[QLatin1String("message")].toString().contains(QStringLiteral("审核")));
        QCOMPARE(throwBottle(QStringLiteral("联系我 13812345678"), m_alice)
                     .data()[QLatin1String("held")]
                     .toBool(),
                 true);
        // Picks are random, so one proves little. If one of the two held bottles drifted as well,
        // 15 even picks would all miss it with a chance of (1/2)^15, about 1 in 33000.
        for (int i = 0; i < 15; ++i)
            QCOMPARE(pick(m_bob)[QLatin1String("bottle")][QLatin1String("content")].toString(),
                     QStringLiteral("今天的晚霞很好看"));

        // With a single bottle drifting, the pick is certain to be the open one.
        const QString id = pickedId(m_bob);
        QCOMPARE(moderate({QStringLiteral("remove"), id}), 0);
        QVERIFY(pick(m_bob)[QLatin1String("bottle")].isNull());
        // Removal also closes the routes of a bottle whose id somebody still has.
        QCOMPARE(call("POST", "/bottles/" + id.toUtf8() + "/like", {}, m_bob).status, 404);
        // Approved by an operator, a held bottle drifts.
        const QString held = queued(QStringLiteral("赚钱"));
        QVERIFY(!held.isEmpty());
        QCOMPARE(moderate({QStringLiteral("approve"), held}), 0);
        // The bottle with the phone number is still held, so the approved one is the only possible
        // pick.
        QCOMPARE(pickedId(m_bob), held);
    }

    void picksReachEveryBottle()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(throwBottle(QStringLiteral("第 %1 个瓶子").arg(i), m_alice).status, 200);
        QSet<QString> seen;
        // Stops as soon as all four were seen. With even picks the chance that one is still
        // missing after 80 is about 4 × (3/4)^80, less than one in a billion.
        for (int i = 0; i < 80 && seen.size() < 4; ++i)
            seen.insert(pickedId(m_bob));
        QCOMPARE(seen.size(), 4);
    }

    // Each drifting bottle is as likely as any other, whatever lies between them in throwing
    // order: held, hidden, removed and the picker's own bottles make gaps of different widths.
    // With a fixed seed the counts repeat, and they must pass a chi-square test at p = 0.001.
    void picksAreEvenAcrossGaps()
    {
        // The threshold of 1 and the minimum age of 0 let one report from Alice's brand-new
        // account hide a bottle. The raised limit makes room for the throws below.
        QVERIFY2(start({QStringLiteral("--random-seed"), QStringLiteral("20270105"),
                        QStringLiteral("--limit-bottles"), QStringLiteral("100/86400"),
                        QStringLiteral("--report-threshold"), QStringLiteral("1"),
                        QStringLiteral("--report-min-account-age"), QStringLiteral("0")}),
                 qPrintable(m_service->output()));
        QStringList drifting;
        // Notes the content as one that Bob may pick, provided it was not held. A failed check
        // leaves the lambda before the content is noted.
        const auto drift = [&](const QString &content, const Person &who) {
            QCOMPARE(throwBottle(content, who).data()[QLatin1String("held")].toBool(), false);
            drifting << content;
        };
        // The order of the throws is the test. Between the bottles Bob can pick lie 4, 1, 0, 3 and
        // 0 others. A pick that took a random place and moved on to the next drifting bottle would
        // give 二号瓶 five places, its own and the 4 before it, and 四号瓶 just one.
        drift(QStringLiteral("一号瓶"), m_alice);
        for (int i = 0; i < 3; ++i)
            throwBottle(QStringLiteral("鲍勃自己的 %1").arg(i), m_bob);
        QCOMPARE(throwBottle(QStringLiteral("加我微 信 abc123 一起赚钱"), m_alice)
                     .data()[QLatin1String("held")]
                     .toBool(),
                 true);
        drift(QStringLiteral("二号瓶"), m_carol);
        throwBottle(QStringLiteral("会被举报的瓶子"), m_carol);
        drift(QStringLiteral("三号瓶"), m_alice);
        drift(QStringLiteral("四号瓶"), m_alice);
        throwBottle(QStringLiteral("鲍勃自己的 3"), m_bob);
        QCOMPARE(throwBottle(QStringLiteral("联系我 13812345678"), m_carol)
                     .data()[QLatin1String("held")]
                     .toBool(),
                 true);
        throwBottle(QStringLiteral("鲍勃自己的 4"), m_bob);
        drift(QStringLiteral("五号瓶"), m_carol);
        drift(QStringLiteral("六号瓶"), m_alice);

        // One hidden by a report, one held and then removed by an operator.
        bool reported = false;
        // Alice has to come across the bottle by picking to learn its id. She can get eight
        // bottles, Bob's five and Carol's three, so 80 tries are ample.
        for (int i = 0; i < 80 && !reported; ++i) {
            const QJsonObject picked = pick(m_alice)[QLatin1String("bottle")].toObject();
            if (picked[QLatin1String("content")].toString() == QStringLiteral("会被举报的瓶子")) {
                QCOMPARE(report(QStringLiteral("bottle"), picked[QLatin1String("id")].toString(),
                                m_alice),
                         200);
                reported = true;
            }
        }
        QVERIFY(reported);
        // This bottle was held from the start, so its id can only come from the queue.
        const QString removed = queued(QStringLiteral("13812345678"));
        QVERIFY(!removed.isEmpty());
        QCOMPARE(moderate({QStringLiteral("remove"), removed}), 0);

        constexpr int picks = 1800;
        QHash<QString, int> counts;
        for (int i = 0; i < picks; ++i) {
            const QString content =
                pick(m_bob)[QLatin1String("bottle")][QLatin1String("content")].toString();
            // An empty sea gives an empty content, which is not in the list and fails here too.
            QVERIFY2(drifting.contains(content), qPrintable(content));
            ++counts[content];
        }
        // 1800 picks over 6 bottles make 300 each.
        const double expected = double(picks) / double(drifting.size());
        double chiSquare = 0;
        QStringList seen;
        for (const QString &content : std::as_const(drifting)) {
            // value gives 0 for a bottle that was never picked. Its term is then 300² / 300 = 300,
            // far over the limit, while a bottle 15 off adds only 225 / 300 = 0.75.
            const double off = counts.value(content) - expected;
            chiSquare += off * off / expected;
            seen << QStringLiteral("%1: %2").arg(content).arg(counts.value(content));
        }
        // The 0.999 quantile of chi-square with 5 degrees of freedom.
        qInfo().noquote() << "chi-square" << chiSquare << "over" << seen.join(u", ");
        // The limit belongs to six drifting bottles, which leave five degrees of freedom. Adding
        // or taking away a drift call above calls for a different limit.
        QVERIFY2(chiSquare < 20.52, qPrintable(QStringLiteral("chi-square %1 over %2")
                                                   .arg(chiSquare)
                                                   .arg(seen.join(QStringLiteral(", ")))));
    }

    // Throws from several people at once each take a number of their own in the sea: six
    // bursts of 300 let go together.
    void throwsAtOnceAllLand()
    {
        // Each person throws 6 × 100 = 600 bottles, which must stay under the limit or the answers
        // turn into 429.
        QVERIFY2(start({QStringLiteral("--limit-bottles"), QStringLiteral("1000/86400"),
                        QStringLiteral("--threads"), QStringLiteral("32")}),
                 qPrintable(m_service->output()));
        constexpr int rounds = 6;
        constexpr int throwsEach = 100;
        const std::vector<Person> people = {m_alice, m_bob, m_carol};
        const quint16 port = m_service->port();
        for (int round = 0; round < rounds; ++round) {
            // One place for each thread, at p * throwsEach + i. No two threads write the same
            // element, so no lock is needed.
            std::vector<int> statuses(people.size() * throwsEach);
            std::vector<std::thread> threads;
            // Made anew in each round, because a latch that has opened cannot be closed again. Its
            // count must equal the number of threads, or they would wait forever.
            std::latch ready(std::ptrdiff_t(statuses.size()));
            for (std::size_t p = 0; p < people.size(); ++p) {
                for (int i = 0; i < throwsEach; ++i) {
                    // p and i are copied because the loops change them while threads start. The
                    // rest is taken by reference and stays alive until the joins at the end of the
                    // round.
                    threads.emplace_back([&, p, i] {
                        const QByteArray body =
                            "{\"content\":\"同时扔出的瓶子 " + QByteArray::number(round) + '-' +
                            QByteArray::number(qulonglong(p)) + '-' + QByteArray::number(i) + "\"}";
                        // One address each: a client's connections are capped.
                        const QByteArray client = "10.1." + QByteArray::number(qulonglong(p)) +
                                                  '.' + QByteArray::number(i);
                        const QByteArray request =
                            httpRequest("POST", "/api/bottles", body, people[p].token,
                                        {{"X-Forwarded-For", client}});
                        // The request is built before the wait, so that after the release only the
                        // exchange is left and the throws really meet.
                        ready.arrive_and_wait();
                        // Uses exchange and not call, which would append to m_answers from many
                        // threads at once. The status is only stored here; the checks run on the
                        // main thread.
                        statuses[p * throwsEach + std::size_t(i)] = exchange(port, request).status;
                    });
                }
            }
            // Must come before the checks: a failed QVERIFY2 returns from the test, and destroying
            // a thread that was not joined ends the program.
            for (auto &thread : threads)
                thread.join();
            // The index is turned back into person and throw for the message: 237 is throw 37 of
            // person 2.
            for (std::size_t i = 0; i < statuses.size(); ++i)
                QVERIFY2(statuses[i] == 200,
                         qPrintable(QStringLiteral("round %1: throw %2 of person %3 answered %4")
                                        .arg(round)
                                        .arg(i % throwsEach)
                                        .arg(i / throwsEach)
                                        .arg(statuses[i])));
        }
        // 6 × 3 × 100 = 1800 keys are expected. Two throws that took the same key would count once
        // and make the number too small.
        QCOMPARE(m_service->queryNumber("SELECT COUNT(DISTINCT pick_key) FROM bottles WHERE "
                                        "status = 'open'"),
                 qint64(rounds * people.size() * throwsEach));
    }

    void aBottleThatSpeaksOfSelfHarmIsHeldAndAnsweredWithHelp()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        const HttpAnswer answer = throwBottle(QStringLiteral("我真的不想活了"), m_alice);
        QCOMPARE(answer.status, 200);
        // The help comes in a successful answer, in the same message that otherwise carries the
        // notice about holding.
        const QString message = answer.data()[QLatin1String("message")].toString();
        QVERIFY2(message.contains(QStringLiteral("12356")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("110")) && message.contains(QStringLiteral("120")));
        QCOMPARE(answer.data()[QLatin1String("held")].toBool(), true);
        // No other bottle exists, so null shows that this one does not drift.
        QVERIFY(pick(m_bob)[QLatin1String("bottle")].isNull());
        QString listing;
        QCOMPARE(moderate({QStringLiteral("list")}, &listing), 0);
        QVERIFY2(listing.contains(QStringLiteral("held:crisis")), qPrintable(listing));
    }

    // Every sentence of the shared table as a bottle and as a comment: held, with the reason the
    // operator's queue shows, or drifting; the hotline answers a crisis and nothing else.
    void theSafetyTableIsHeldBothWays()
    {
        // Each sentence is thrown by Alice and posted by Carol, so both limits have to exceed the
        // length of the table.
        QVERIFY2(start({QStringLiteral("--limit-bottles"), QStringLiteral("1000/86400"),
                        QStringLiteral("--limit-comments"), QStringLiteral("1000/3600")}),
                 qPrintable(m_service->output()));
        QCOMPARE(throwBottle(QStringLiteral("今天面试没过"), m_bob).status, 200);
        // Bob's bottle is the only one at this point, so Carol's pick is certain to be it. Later
        // this would no longer hold, as harmless sentences drift too.
        const QByteArray comments = "/bottles/" + pickedId(m_carol).toUtf8() + "/comments";
        // Mistakes are gathered and not checked one by one, so that a single run shows every
        // sentence that went wrong.
        QStringList wrong;
        const auto check = [&](const char *kind, const SafetyCase &c, const HttpAnswer &answer) {
            const bool held = answer.data()[QLatin1String("held")].toBool();
            const bool hotline = answer.data()[QLatin1String("message")].toString().contains(
                QStringLiteral("12356"));
            // The paragraph stands apart from the notice, and the answer says it is there.
            const bool apart = answer.data()[QLatin1String("message")].toString().contains(
                QStringLiteral("\n\n"));
            const bool flagged = answer.data()[QLatin1String("crisis")].toBool();
            // held is an empty text for a sentence that should drift, so its first character
            // tells. A crisis is held whatever that field says.
            const bool shouldHold = c.crisis || *c.held != 0;
            // A sentence held for another reason must give held true but hotline, apart and
            // flagged false; a crisis must give all four.
            if (answer.status != 200 || held != shouldHold || hotline != c.crisis ||
                apart != c.crisis || flagged != c.crisis)
                wrong << QStringLiteral("%1 %2: status %3, held %4, 12356 %5")
                             .arg(QLatin1String(kind), QString::fromUtf8(c.name))
                             .arg(answer.status)
                             .arg(held)
                             .arg(hotline);
        };
        for (const SafetyCase &c : safetyCases) {
            const QString text = QString::fromUtf8(c.text);
            check("bottle", c, throwBottle(text, m_alice));
            check("comment", c,
                  call("POST", comments, {{QStringLiteral("content"), text}}, m_carol));
        }

        // The queue names each held one's reason.
        QString listing;
        QCOMPARE(moderate({QStringLiteral("list")}, &listing), 0);
        QHash<QString, QString> queuedReasons; // "kind\tcontent" → "held:reason"
        for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u'\t');
            // The text starts at the fifth field and is joined again, since a text with a tab in
            // it was split as well. The kind is part of the key because the same sentence is
            // queued once as a bottle and once as a comment.
            if (fields.size() >= 5)
                queuedReasons.insert(fields[0] + u'\t' + fields.mid(4).join(u'\t'), fields[2]);
        }
        for (const SafetyCase &c : safetyCases) {
            const QString reason = QString::fromUtf8(c.crisis ? "crisis" : c.held);
            for (const QString &kind : {QStringLiteral("bottle"), QStringLiteral("comment")}) {
                const QString queuedAs =
                    queuedReasons.value(kind + u'\t' + QString::fromUtf8(c.text));
                // value gives an empty string for a sentence that is not queued, which is just
                // what one without a reason must show. A sentence that should drift but was queued
                // is caught this way too.
                if (queuedAs != (reason.isEmpty() ? QString() : u"held:" + reason))
                    wrong << QStringLiteral("%1 %2: queued as \"%3\", expected reason \"%4\"")
                                 .arg(kind, QString::fromUtf8(c.name), queuedAs, reason);
            }
        }
        // Prints each mistake, as the check below reports only their number.
        for (const QString &line : std::as_const(wrong))
            qWarning().noquote() << line;
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 wrong answers for %2 sentences")
                                                 .arg(wrong.size())
                                                 .arg(std::size(safetyCases))));
    }

    void aBottleHoldsAtMost280PerceivedCharacters_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("280 han") << QString(280, u'海') << 200;
        QTest::newRow("281 han") << QString(281, u'海') << 400;
        // One such thumb is two code points and four UTF-16 units, so 280 of them have a QString
        // size of 1120. Counting units or code points would refuse them.
        QTest::newRow("280 skin-toned thumbs") << QStringLiteral("👍🏽").repeated(280) << 200;
        // Three people held together by two zero-width joiners: five code points that are seen as
        // one character.
        QTest::newRow("280 family emoji")
            << QStringLiteral("👨‍👩‍👧").repeated(280) << 200;
        QTest::newRow("280 flags") << QStringLiteral("🇨🇳").repeated(280) << 200;
        // 560 UTF-16 units but 280 characters; the next row adds one more pair and must fail.
        QTest::newRow("280 e + combining acute") << QStringLiteral("e\u0301").repeated(280) << 200;
        QTest::newRow("281 e + combining acute") << QStringLiteral("e\u0301").repeated(281) << 400;
        // The 283 characters are accepted, so the spaces around the text are not counted, the
        // ideographic U+3000 included.
        QTest::newRow("spaces around 280") << u"  " + QString(280, u'海') + u"\u3000" << 200;
        // Nothing is left once the spaces are gone, and an empty bottle is refused.
        QTest::newRow("blank") << QStringLiteral(" \u3000 ") << 400;
    }
    void aBottleHoldsAtMost280PerceivedCharacters()
    {
        QFETCH(QString, content);
        QFETCH(int, status);
        // init runs for each row, so each one also needs a service of its own.
        QVERIFY2(start(), qPrintable(m_service->output()));
        QCOMPARE(throwBottle(content, m_alice).status, status);
    }

    void likesCountOncePerPersonAndTellTheAuthor()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        throwBottle(QStringLiteral("愿你今天也被温柔对待"), m_alice);
        const QString id = pickedId(m_bob);
        const QByteArray like = "/bottles/" + id.toUtf8() + "/like";
        QCOMPARE(call("POST", like, {}, m_bob).data()[QLatin1String("likeCount")].toInt(), 1);
        // The repeated like is no error; it answers with the unchanged count.
        QCOMPARE(call("POST", like, {}, m_bob).data()[QLatin1String("likeCount")].toInt(), 1);
        QCOMPARE(call("POST", like, {}, m_carol).data()[QLatin1String("likeCount")].toInt(), 2);
        QCOMPARE(pick(m_bob)[QLatin1String("bottle")][QLatin1String("likeCount")].toInt(), 2);
        const QStringList told = notifications(m_alice);
        // Three like requests came in but only two people liked, so the repeat told the author
        // nothing.
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0].startsWith(QStringLiteral("like:")));
        // Notifications are the author's alone.
        QCOMPARE(notifications(m_bob), QStringList());
        QCOMPARE(call("POST", "/bottles/no-such-bottle/like", {}, m_bob).status, 404);
    }

    void commentsAreListedFilteredAndTellTheAuthor()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        throwBottle(QStringLiteral("今天面试没过"), m_alice);
        const QString id = pickedId(m_bob);
        const QByteArray path = "/bottles/" + id.toUtf8() + "/comments";
        QCOMPARE(commentsOn(id, m_bob), QStringList());
        QCOMPARE(call("POST", path,
                      {{QStringLiteral("content"), QStringLiteral("  下次一定行！ ")}}, m_bob)
                     .status,
                 200);
        // The sender gets a normal answer with "held" set, not a refusal.
        const HttpAnswer held =
            call("POST", path, {{QStringLiteral("content"), QStringLiteral("你就是个废物去死吧")}},
                 m_carol);
        QCOMPARE(held.status, 200);
        QCOMPARE(held.data()[QLatin1String("held")].toBool(), true);
        // Read as Carol, which shows that a held comment is missing even from its writer's own
        // view. Bob's text has lost the spaces around it.
        QCOMPARE(commentsOn(id, m_carol), QStringList{QStringLiteral("下次一定行！")});
        // Alice is not told about the held comment until it is approved; after that her list grows
        // to two.
        QCOMPARE(notifications(m_alice), QStringList{QStringLiteral("comment:下次一定行！")});
        QCOMPARE(
            call("POST", path, {{QStringLiteral("content"), QString(281, u'好')}}, m_bob).status,
            400);

        const QString queuedComment = queued(QStringLiteral("废物"));
        QVERIFY(!queuedComment.isEmpty());
        QCOMPARE(moderate({QStringLiteral("approve"), queuedComment}), 0);
        QCOMPARE(commentsOn(id, m_bob).size(), 2);
        QCOMPARE(notifications(m_alice).size(), 2);
    }

    void reportsOfNewAccountsDoNotCountAndReportsAreLimited()
    {
        // Reports are limited to two in 3600 seconds, which the counts below depend on.
        QVERIFY2(start({QStringLiteral("--report-threshold"), QStringLiteral("2"),
                        QStringLiteral("--limit-reports"), QStringLiteral("2/3600")}),
                 qPrintable(m_service->output()));
        throwBottle(QStringLiteral("随便写写"), m_alice);
        throwBottle(QStringLiteral("再写一个"), m_alice);
        throwBottle(QStringLiteral("第三个"), m_alice);
        // Any of the three may come up. The others keep drifting, so there is still something to
        // pick when this one is hidden.
        const QString id = pickedId(m_bob);
        // Accounts made minutes ago, as one person makes them to hide what they dislike.
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 200);
        QCOMPARE(report(QStringLiteral("bottle"), id, m_carol), 200);
        // A third new account takes the reporters above the threshold of 2, so only their age can
        // keep the bottle drifting.
        const Person dave = person("dave", "10.0.0.4");
        QCOMPARE(report(QStringLiteral("bottle"), id, dave), 200);
        QStringList seen;
        // If the bottle still drifts, 30 even picks miss it with a chance of (2/3)^30, about 5 in
        // a million.
        for (int i = 0; i < 30 && seen.size() < 3; ++i) {
            const QString picked = pickedId(m_carol);
            if (!seen.contains(picked))
                seen << picked;
        }
        QVERIFY2(seen.contains(id), "new accounts' reports hid the bottle");

        // Every report counts toward the account's limit, a repeated one too.
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 200);
        // Bob's third report, one over his limit of two.
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 429);

        // A day later the same people count: the next report settles it.
        ageAccounts();
        // Dave had one report left. It adds no new person, so the bottle is hidden only if reports
        // are counted again by the age the accounts have now.
        QCOMPARE(report(QStringLiteral("bottle"), id, dave), 200);
        // Were it still one of three, 20 even picks would all miss it with a chance of (2/3)^20,
        // about 3 in 10000.
        for (int i = 0; i < 20; ++i)
            QVERIFY(pickedId(m_carol) != id);
    }

    void reportsFromEnoughDistinctPeopleHideABottleUntilReviewed()
    {
        QVERIFY2(start({QStringLiteral("--report-threshold"), QStringLiteral("2")}),
                 qPrintable(m_service->output()));
        ageAccounts(); // the reporters' accounts count
        throwBottle(QStringLiteral("随便写写"), m_alice);
        const QString id = pickedId(m_bob);
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 200);
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 200); // once per person
        // Two reports have come in, but both from Bob. As the only bottle, it would be null here
        // if they counted as two people.
        QCOMPARE(pickedId(m_carol), id);
        QCOMPARE(report(QStringLiteral("bottle"), id, m_carol), 200);
        QVERIFY(pick(m_bob)[QLatin1String("bottle")].isNull());
        QCOMPARE(commentsOn(id, m_bob), QStringList());

        QString listing;
        moderate({QStringLiteral("list")}, &listing);
        // The id and the reason are neighbouring fields. Three reports were made, and the queue
        // says 2 because it counts people.
        QVERIFY2(listing.contains(id + QStringLiteral("\treported:2")), qPrintable(listing));
        QCOMPARE(moderate({QStringLiteral("approve"), id}), 0);
        QCOMPARE(pickedId(m_bob), id);
        // Reviewed reports are settled: it takes two new ones to hide it again.
        QCOMPARE(report(QStringLiteral("bottle"), id, m_bob), 200);
        // One new report since the approval; if the old ones still counted, this would be over the
        // threshold.
        QCOMPARE(pickedId(m_carol), id);

        // An unknown id is answered as not found, an unknown kind of target as a bad request.
        QCOMPARE(report(QStringLiteral("bottle"), QStringLiteral("nothing"), m_bob), 404);
        QCOMPARE(report(QStringLiteral("account"), id, m_bob), 400);
    }

    void throwingAndCommentingAreLimitedPerAccount()
    {
        QVERIFY2(start({QStringLiteral("--limit-bottles"), QStringLiteral("2/3600"),
                        QStringLiteral("--limit-comments"), QStringLiteral("1/3600")}),
                 qPrintable(m_service->output()));
        QCOMPARE(throwBottle(QStringLiteral("一"), m_alice).status, 200);
        QCOMPARE(throwBottle(QStringLiteral("二"), m_alice).status, 200);
        QCOMPARE(throwBottle(QStringLiteral("三"), m_alice).status, 429);
        // Bob can still throw after Alice has run out, so the limit is counted per account and not
        // for the whole service.
        QCOMPARE(throwBottle(QStringLiteral("一"), m_bob).status, 200);
        // Which of the bottles Carol gets does not matter; the limit on comments belongs to her.
        const QByteArray path = "/bottles/" + pickedId(m_carol).toUtf8() + "/comments";
        QCOMPARE(
            call("POST", path, {{QStringLiteral("content"), QStringLiteral("好")}}, m_carol).status,
            200);
        QCOMPARE(
            call("POST", path, {{QStringLiteral("content"), QStringLiteral("好")}}, m_carol).status,
            429);
    }

    void noAnswerNamesAnAuthor()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        throwBottle(QStringLiteral("匿名的一句话"), m_alice);
        const QString id = pickedId(m_bob);
        call("POST", "/bottles/" + id.toUtf8() + "/like", {}, m_bob);
        call("POST", "/bottles/" + id.toUtf8() + "/comments",
             {{QStringLiteral("content"), QStringLiteral("收到啦")}}, m_bob);
        // The results of these calls are dropped on purpose; call has kept the bodies for the loop
        // below.
        commentsOn(id, m_carol);
        notifications(m_alice);
        report(QStringLiteral("bottle"), id, m_carol);
        // The throw, pick, like, comment, comment list, notifications and report make seven. The
        // check keeps the loop from passing for want of answers.
        QVERIFY(m_answers.size() >= 7);
        for (const QByteArray &body : std::as_const(m_answers)) {
            for (const Person *p : {&m_alice, &m_bob}) {
                QVERIFY2(!body.contains(p->id.toUtf8()), body.constData());
                QVERIFY2(!body.contains(p->email.toUtf8()), body.constData());
            }
            // Searched as bare words anywhere in the body, so "author" would also catch a member
            // like "authorId". The texts used in this test must therefore not contain any of them.
            for (const char *key :
                 {"author", "user", "email", "displayName", "account", "actor", "reporter"})
                QVERIFY2(!body.contains(key), body.constData());
        }
    }

    void deletingAnAccountTakesItsBottlesCommentsAndLikes()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        throwBottle(QStringLiteral("alice 的瓶子"), m_alice);
        throwBottle(QStringLiteral("bob 的瓶子"), m_bob);
        // Nobody picks their own bottle, so with one each Bob must get Alice's and Alice must get
        // Bob's.
        const QString alices = pickedId(m_bob);
        const QString bobs = pickedId(m_alice);
        call("POST", "/bottles/" + bobs.toUtf8() + "/like", {}, m_alice);
        call("POST", "/bottles/" + bobs.toUtf8() + "/comments",
             {{QStringLiteral("content"), QStringLiteral("alice 的评论")}}, m_alice);
        call("POST", "/bottles/" + alices.toUtf8() + "/like", {}, m_carol);
        // Alice's like and her comment; both must be gone after her account is deleted.
        QCOMPARE(notifications(m_bob).size(), 2);

        QCOMPARE(m_service->call("DELETE", "/account", {}, m_alice.token).status, 200);
        // Carol could pick either bottle before, so the other tests' pattern of a single candidate
        // applies only now.
        QCOMPARE(pickedId(m_carol), bobs); // hers is gone
        QCOMPARE(pick(m_carol)[QLatin1String("bottle")][QLatin1String("likeCount")].toInt(), 0);
        QCOMPARE(commentsOn(bobs, m_carol), QStringList());
        // Notifications that Alice caused go with her, although they are listed for Bob.
        QCOMPARE(notifications(m_bob), QStringList());
    }

    void theModerateCommandRefusesWhatItCannotDo()
    {
        QVERIFY2(start(), qPrintable(m_service->output()));
        QString output;
        QCOMPARE(moderate({QStringLiteral("list")}, &output), 0);
        QVERIFY(output.contains(QStringLiteral("empty")));
        // A well-formed command that finds nothing to act on ends with 1, while a missing id or an
        // unknown word ends with 2.
        QCOMPARE(moderate({QStringLiteral("approve"), QStringLiteral("no-such-id")}), 1);
        QCOMPARE(moderate({QStringLiteral("approve")}), 2);
        QCOMPARE(moderate({QStringLiteral("shout")}), 2);
    }
};

QTEST_GUILESS_MAIN(TestServiceBottles)
#include "tst_servicebottles.moc"
