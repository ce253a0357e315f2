/*
 * Holds apiBaseProblem(), which names what is wrong with a service address or returns nothing for
 * a good one, against a list of judged addresses in a text file. Each line of that file becomes a
 * row with an address and the expected problem. Further tests cover addresses of odd shape, the
 * address compiled in, and the texts that describe the problems.
 */
#include "cloud/ApiBase.h"
#include "support/Golden.h"
#include "support/TestSetup.h"

#include <QTest>

#include <optional>

// Lets a test data column hold the optional; an empty one means that the address is accepted.
Q_DECLARE_METATYPE(std::optional<ApiBaseProblem>)

// Found by QCOMPARE through the enum's namespace.
char *toString(const std::optional<ApiBaseProblem> &problem)
{
    // Indexed by the enum's value, so the names must stay in the order of the enumerators. QTest
    // frees the returned text with delete[], hence the copy by qstrdup.
    constexpr const char *names[] = {"Shape", "Host", "Port", "PlainHttp", "Path"};
    return qstrdup(problem ? names[int(*problem)] : "accepted");
}

// The program's check of a service address against the configure-time one: both meet every
// case of tests/data/api-base.txt, so an address is taken at run time exactly when a build
// would take it.
class TestApiBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void sameRuleAsTheBuild_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<ApiBaseProblem>>("problem");

        const QHash<QString, std::optional<ApiBaseProblem>> kinds{
            {QStringLiteral("accepted"), std::nullopt},
            {QStringLiteral("shape"), ApiBaseProblem::Shape},
            {QStringLiteral("host"), ApiBaseProblem::Host},
            {QStringLiteral("port"), ApiBaseProblem::Port},
            {QStringLiteral("plain-http"), ApiBaseProblem::PlainHttp},
            {QStringLiteral("path"), ApiBaseProblem::Path},
        };
        int rows = 0;
        // A line is a kind, one space and the address; blank lines and those starting with # are
        // skipped. From "shape abc" the space is at 5, the kind is "shape" and the address "abc".
        for (const QByteArray &line : testData(QStringLiteral("api-base.txt")).split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QString text = QString::fromUtf8(line);
            const qsizetype space = text.indexOf(u' ');
            const QString kind = text.left(space);
            // An unknown kind must stop here: kinds.value() would return an empty optional for it,
            // which means accepted, and a misspelt line would test the wrong thing.
            QVERIFY2(space > 0 && kinds.contains(kind), line.constData());
            // Everything after the first space belongs to the address, further spaces included.
            const QString address = text.mid(space + 1);
            QTest::newRow(line.constData()) << address << kinds.value(kind);
            ++rows;
        }
        // A floor for the number of cases, so that a file cut short or badly split does not pass
        // unnoticed.
        QVERIFY(rows >= 30);
    }
    void sameRuleAsTheBuild()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<ApiBaseProblem>, problem);
        QCOMPARE(apiBaseProblem(address), problem);
    }

    void refusesWhatNoBuildCouldTake_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        // The list is split at line breaks, so an address that contains one can only be tried
        // here.
        QTest::newRow("a line break after it")
            << QStringLiteral("https://aurelo.example.com/api\n");
        QTest::newRow("space around it") << QStringLiteral(" https://aurelo.example.com/api");
        // QStringLiteral takes its length from the literal and not from the first NUL, so the text
        // really goes on after it.
        QTest::newRow("a NUL in the path") << QStringLiteral("https://aurelo.example.com/a\0/api");
    }
    void refusesWhatNoBuildCouldTake()
    {
        QFETCH(QString, address);
        QCOMPARE(apiBaseProblem(address), ApiBaseProblem::Shape);
    }

    void buildDefaultPasses()
    {
        // The address compiled into the program must itself meet the rule, or the client would
        // refuse to use it.
        QCOMPARE(apiBaseProblem(API_BASE), std::optional<ApiBaseProblem>());
        QVERIFY(apiBaseUrl().isValid());
        QVERIFY(isAllowedApiBase(apiBaseUrl()));
    }

    // Each refusal says why in words of its own.
    void everyProblemIsDescribed()
    {
        QSet<QString> texts;
        for (ApiBaseProblem problem :
             {ApiBaseProblem::Shape, ApiBaseProblem::Host, ApiBaseProblem::Port,
              ApiBaseProblem::PlainHttp, ApiBaseProblem::Path})
            texts.insert(describeApiBaseProblem(problem));
        // A set drops duplicates, so five entries mean that no two problems share a text.
        QCOMPARE(texts.size(), 5);
        // Also catches an empty text that is not null, since Qt treats the two as equal.
        QVERIFY(!texts.contains(QString()));
    }
};

QTEST_GUILESS_MAIN(TestApiBase)
#include "tst_apibase.moc"
