/*
 * Tests the packed resources against their sources: the glyph list and the drawn window icon.
 * Glyph names from the list become paths such as /icons/sunny.svg, which are looked up in the
 * table, and the table's size then shows that nothing else was packed. Further cases check the
 * order of the paths, that a lookup needs the exact path, and the icon's pixels.
 */
#include "ui/app/resources/ResourceTable.h"
#include "program/WindowIcon.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

// The glyph list the build packs, read the way the build reads it.
QStringList listedGlyphs()
{
    QFile file(QStringLiteral(AURELO_TEST_DATA "/../../src/ui/app/resources/icon-glyphs.txt"));
    // An unreadable list gives no names, which the minimum count in everyListedGlyphIsAnSvg()
    // turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Skips comments and blank lines, including the empty piece after the last line break.
        // Names aren't trimmed, so a trailing space would become part of the path.
        if (!line.isEmpty() && !line.startsWith('#'))
            names.append(QString::fromUtf8(line));
    }
    return names;
}

// The tolerance applies to each colour channel and includes its limit: with 4, a red of 248
// accepts 244 to 252. Alpha has no tolerance.
bool near(QColor actual, QColor expected, int tolerance = 4)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == 255;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void everyListedGlyphIsAnSvg()
    {
        const QStringList glyphs = listedGlyphs();
        // Without a lower bound an empty list would pass the loop unchecked.
        QVERIFY(glyphs.size() >= 36);
        for (const QString &glyph : glyphs) {
            const auto svg = ResourceTable::find(QStringLiteral("/icons/%1.svg").arg(glyph));
            QVERIFY2(svg, qPrintable(glyph));
            QVERIFY2(svg->startsWith("<svg") && svg->trimmed().endsWith("</svg>"),
                     qPrintable(glyph));
        }
        // The glyphs and the window icon, nothing else.
        QCOMPARE(ResourceTable::paths().size(), glyphs.size() + 1);
    }

    void windowIconIsPacked()
    {
        const auto pixels = ResourceTable::find(u"/icons/window.rgba");
        QVERIFY(pixels);
        // 4096 bytes. This has to be checked first, as QImage trusts the size it is given.
        QCOMPARE(pixels->size(), 32 * 32 * 4);
        // The image uses the bytes in place without copying them, so pixels must outlive it.
        const QImage icon(reinterpret_cast<const uchar *>(pixels->constData()), 32, 32, 32 * 4,
                          QImage::Format_RGBA8888);
        QCOMPARE(icon, windowIconImage().convertToFormat(QImage::Format_RGBA8888));
    }

    void pathsAreSortedAndUnique()
    {
        const QStringList paths = ResourceTable::paths();
        // Looks for a neighbouring pair whose left path is greater than or equal to the right one.
        // Finding none proves a strictly rising order, so this catches duplicates as well as
        // misplaced paths.
        QVERIFY(std::adjacent_find(paths.begin(), paths.end(), std::greater_equal<>()) ==
                paths.end());
    }

    void lookupIsExact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown") << QStringLiteral("/index.html");
        QTest::newRow("empty") << QString();
        QTest::newRow("no extension") << QStringLiteral("/icons/sunny");
        QTest::newRow("no leading slash") << QStringLiteral("icons/sunny.svg");
        QTest::newRow("other case") << QStringLiteral("/icons/Sunny.svg");
        // The start of sunny-outline.svg: a lookup that compared only the given length would
        // accept it.
        QTest::newRow("prefix of a longer name") << QStringLiteral("/icons/sunny-out");
        // Sorts behind the window icon's path, so a search by order runs off the end of the table.
        QTest::newRow("past the last entry") << QStringLiteral("/icons/zzz.svg");
    }
    void lookupIsExact()
    {
        QFETCH(QString, path);
        QVERIFY(!ResourceTable::find(path));
    }

    void neighboursDoNotShadowEachOther()
    {
        const auto filled = ResourceTable::find(u"/icons/sunny.svg");
        const auto outline = ResourceTable::find(u"/icons/sunny-outline.svg");
        QVERIFY(filled && outline);
        // One name begins with the other, so a loose match could return the same file for both.
        QVERIFY(*filled != *outline);
        QVERIFY(outline->contains("currentColor"));
    }

    void windowIconIsAnOpaqueGradientSquareWithAWhiteSun()
    {
        const QImage icon = windowIconImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.format(), QImage::Format_RGBA8888);

        const QColor top(0xF8, 0xB1, 0x3D);
        const QColor bottom(0xED, 0x92, 0x0F);
        // Both corners of a row share a colour, so the gradient runs from top to bottom.
        QVERIFY(near(icon.pixelColor(0, 0), top));
        QVERIFY(near(icon.pixelColor(31, 0), top));
        QVERIFY(near(icon.pixelColor(0, 31), bottom));
        QVERIFY(near(icon.pixelColor(31, 31), bottom));
        // The sun covers the centre, which must be pure white, hence no tolerance.
        QVERIFY(near(icon.pixelColor(16, 16), Qt::white, 0));
        // near() has seen the alpha of five pixels; this covers all 1024.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                QCOMPARE(icon.pixelColor(x, y).alpha(), 255);
        }
    }
};

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
