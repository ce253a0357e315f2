/*
 * Checks which time zone SystemClock settles on for a given TZ value and a given machine zone
 * link, and whether it warns about the choice. A data table supplies both inputs with the expected
 * zone id; the test body creates the link in a temporary folder, sets TZ and only then builds the
 * clock. TZ belongs to the whole process, so its first value is saved once and put back after each
 * row.
 */
#include "base/Clock.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The system clock's zone for every kind of TZ: the zone the C library would read, the machine's
// zone for a TZ that names none, and UTC when even that is unknown; never an invalid day.
class TestClock : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_savedTz;
    // Needed beside the saved value because qgetenv gives an empty array both for an unset TZ and
    // for an empty one.
    bool m_tzWasSet = false;

    // "%dir%" in a table value is the test's own folder.
    [[nodiscard]] QString inDir(QString text) const
    {
        // replace() edits the string in place, so the text is taken by value and the caller's copy
        // stays as it was.
        return text.replace(QStringLiteral("%dir%"), m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpTestEnvironment();
        QVERIFY(m_dir.isValid());
        m_tzWasSet = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        // A zone file reached through a link that lies outside the zone folders.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"),
                            m_dir.filePath(QStringLiteral("berlin"))));
        // Opening for writing creates the file; it stays empty and is closed when the object goes
        // out of scope.
        QFile plain(m_dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    void cleanup()
    {
        if (m_tzWasSet)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        // The next row can't create its link while the old one exists, since QFile::link doesn't
        // overwrite. Removal takes away the link itself, not the zone file it points to; in rows
        // without a link it does nothing.
        QFile::remove(m_dir.filePath(QStringLiteral("localtime")));
    }

    void zoneForEveryKindOfTz_data()
    {
        QTest::addColumn<QString>("tz");
        // Where the machine's zone link points; empty: there is no link.
        QTest::addColumn<QString>("machineZone");
        QTest::addColumn<QByteArray>("zone");
        // True when the clock must warn that TZ names no zone; false when no warning at all may
        // appear.
        QTest::addColumn<bool>("reported");

        // Differs from the zones that the valid TZ values name, so a wrong fall back to the
        // machine's zone shows in the id.
        const QString newYork = QStringLiteral("/usr/share/zoneinfo/America/New_York");
        QTest::newRow("a zone name")
            << QStringLiteral("Asia/Tokyo") << newYork << QByteArray("Asia/Tokyo") << false;
        QTest::newRow("a zone name after a colon")
            << QStringLiteral(":Asia/Tokyo") << newYork << QByteArray("Asia/Tokyo") << false;
        // The rule text itself becomes the zone id. In POSIX notation the sign counts westwards,
        // so JST-9 is nine hours ahead of UTC.
        QTest::newRow("a POSIX rule")
            << QStringLiteral("JST-9") << newYork << QByteArray("JST-9") << false;
        QTest::newRow("a path") << QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo") << newYork
                                << QByteArray("Asia/Tokyo") << false;
        QTest::newRow("a path after a colon") << QStringLiteral(":/usr/share/zoneinfo/Asia/Tokyo")
                                              << newYork << QByteArray("Asia/Tokyo") << false;
        QTest::newRow("a path with dots")
            << QStringLiteral("/usr/share/zoneinfo/Asia/../Asia/./Tokyo") << newYork
            << QByteArray("Asia/Tokyo") << false;
        // The id follows the name in the path: Japan stays Japan and isn't turned into Asia/Tokyo.
        // In the next row the link lies outside the zone folders and has no zone name of its own,
        // so its target gives the id.
        QTest::newRow("the path of another name of a zone")
            << QStringLiteral("/usr/share/zoneinfo/Japan") << newYork << QByteArray("Japan")
            << false;
        QTest::newRow("a link to a zone file")
            << QStringLiteral("%dir%/berlin") << newYork << QByteArray("Europe/Berlin") << false;
        // TZ points at the machine's link here, so the zone equals the fallback; only the absent
        // warning shows that TZ was accepted.
        QTest::newRow("the machine's link") << QStringLiteral("%dir%/localtime") << newYork
                                            << QByteArray("America/New_York") << false;

        // From here on TZ is unusable and a warning is due. The machine's zone steps in first, and
        // UTC when the link is absent, dangling or leads to a file that is no zone file.
        QTest::newRow("a misspelt name")
            << QStringLiteral("Asai/Tokyo") << newYork << QByteArray("America/New_York") << true;
        QTest::newRow("a path to no file") << QStringLiteral("/usr/share/zoneinfo/Asia/Tokio")
                                           << newYork << QByteArray("America/New_York") << true;
        QTest::newRow("a path to a folder") << QStringLiteral("/usr/share/zoneinfo/Asia") << newYork
                                            << QByteArray("America/New_York") << true;
        QTest::newRow("a file that is no zone file")
            << QStringLiteral("%dir%/plain") << newYork << QByteArray("America/New_York") << true;
        QTest::newRow("misspelt, no machine zone")
            << QStringLiteral("Asai/Tokyo") << QString() << QByteArray("UTC") << true;
        QTest::newRow("misspelt, machine link to nothing")
            << QStringLiteral("Asai/Tokyo") << QStringLiteral("/usr/share/zoneinfo/Nowhere")
            << QByteArray("UTC") << true;
        QTest::newRow("misspelt, machine link to no zone file")
            << QStringLiteral("Asai/Tokyo") << QStringLiteral("%dir%/plain") << QByteArray("UTC")
            << true;
    }
    void zoneForEveryKindOfTz()
    {
        QFETCH(QString, tz);
        QFETCH(QString, machineZone);
        QFETCH(QByteArray, zone);
        QFETCH(bool, reported);

        const QString link = m_dir.filePath(QStringLiteral("localtime"));
        // Creating a link succeeds even when its target doesn't exist, which the row with the
        // dangling link relies on.
        if (!machineZone.isEmpty())
            QVERIFY(QFile::link(inDir(machineZone), link));
        qputenv("TZ", inDir(tz).toUtf8());
        if (reported) {
            // Must be registered before the clock is built. It also makes the test fail if the
            // warning never comes. The TZ text is escaped because temporary paths may hold
            // characters with a meaning in a pattern.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^TZ \"%1\" names no time zone; "
                                                                   "local time is taken in %2$")
                                                        .arg(QRegularExpression::escape(inDir(tz)),
                                                             QString::fromUtf8(zone))));
        } else {
            // The pattern matches any warning that has text, so an unexpected report fails the
            // row.
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        }

        const SystemClock clock(link);
        QCOMPARE(clock.timeZone().id(), zone);
        QVERIFY(clock.today().isValid());
        // A single reading serves both sides of the comparison, so a daylight saving change
        // between two readings can't make them differ.
        const QDateTime now = clock.now();
        // Compares real offsets as well as ids: for Asia/Tokyo both sides give 32400 seconds.
        QCOMPARE(now.toTimeZone(clock.timeZone()).offsetFromUtc(),
                 QTimeZone(zone).offsetFromUtc(now));
        // Settled once: asking again neither changes the zone nor reports it again.
        QCOMPARE(clock.timeZone().id(), zone);
    }
};

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
