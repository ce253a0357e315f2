/*
 * Checks icon drawing from both ends: the Icon item as rendered in a QML window, and
 * IconImageProvider called directly with an id. The rendering test paints a glyph over a plain
 * green square, grabs the window and requires each pixel to be a mix of background and tint. The
 * provider tests ask for images by "glyph/colour" ids and check which ids are refused, how a
 * missing width is filled in and how alpha digits are read.
 */
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/app/IconImageProvider.h"

#include <QTest>

namespace {

// Green at 255 lets coverage be read from the green channel alone. A tint must therefore have less
// green than this, or isBlendOf divides by zero.
const QColor BACKGROUND(0x00, 0xFF, 0x00);
constexpr int SIZE = 48;

// A pixel of the icon over the background is background·(1 − a) + tint·a for one coverage a.
bool isBlendOf(QColor pixel, QColor tint)
{
    // Solves the blend for a. With tint #C9776B (green 119), a pixel of green 187 gives (255 −
    // 187) / (255 − 119) = 0.5, so red should be near 100 and blue near 53.
    const double a =
        (BACKGROUND.green() - pixel.green()) / double(BACKGROUND.green() - tint.green());
    const auto channel = [a](int from, int to) { return from + (to - from) * a; };
    // The slack absorbs rounding to whole channel values; for a tint of green 119, a ≤ 1.02 admits
    // pixels down to green 117.
    return a >= -0.02 && a <= 1.02 &&
           std::abs(pixel.red() - channel(BACKGROUND.red(), tint.red())) <= 3 &&
           std::abs(pixel.blue() - channel(BACKGROUND.blue(), tint.blue())) <= 3;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void glyphIsDrawnInTheGivenColour_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("colour");
        // The same colour as "colour", in parsed form; the two have to be changed together.
        QTest::addColumn<QColor>("tint");
        // Filled glyphs carry no fill of their own; outline ones stroke in currentColor.
        QTest::newRow("filled heart")
            << QStringLiteral("heart") << QStringLiteral("#C9776B") << QColor(0xC9, 0x77, 0x6B);
        QTest::newRow("filled sun")
            << QStringLiteral("sunny") << QStringLiteral("#F5A623") << QColor(0xF5, 0xA6, 0x23);
        QTest::newRow("outline sun") << QStringLiteral("sunny-outline") << QStringLiteral("#3A322B")
                                     << QColor(0x3A, 0x32, 0x2B);
    }
    void glyphIsDrawnInTheGivenColour()
    {
        QFETCH(QString, glyph);
        QFETCH(QString, colour);
        QFETCH(QColor, tint);

        QmlHarness harness(SIZE, SIZE);
        const QByteArray qml = "import QtQuick\nimport Aurelo\n"
                               "Rectangle { width: " +
                               QByteArray::number(SIZE) + "; height: width; color: '" +
                               BACKGROUND.name().toUtf8() + "'\n" +
                               "  Icon { objectName: 'icon'; size: parent.width; name: '" +
                               glyph.toUtf8() + "'; color: '" + colour.toUtf8() + "' } }";
        QVERIFY(harness.load(qml));
        auto *icon = harness.find(QStringLiteral("icon"));
        QVERIFY(icon);
        QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready

        // RGB32 has no alpha, so pixels compare equal to the opaque tint and background.
        const QImage shot = harness.grab().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(SIZE, SIZE));
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(SIZE - 1, 0), QPoint(0, SIZE - 1), QPoint(SIZE - 1, SIZE - 1)}) {
            QCOMPARE(shot.pixelColor(corner), BACKGROUND);
        }
        // Bare background passes isBlendOf with a = 0, so an empty icon would pass the loop.
        // Counting pixels of the exact tint rules that out.
        int tinted = 0;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                QVERIFY2(isBlendOf(pixel, tint),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name()).arg(x).arg(y)));
                tinted += pixel == tint;
            }
        }
        QVERIFY2(tinted >= 20, qPrintable(QString::number(tinted)));
    }

    void unknownGlyphOrColourGivesNoImage_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown glyph") << QStringLiteral("sunnyy/F5A623");
        QTest::newRow("colour with '#'") << QStringLiteral("sunny/#F5A623");
        QTest::newRow("colour name") << QStringLiteral("sunny/orange");
        QTest::newRow("three digits") << QStringLiteral("sunny/fa3");
        QTest::newRow("no colour") << QStringLiteral("sunny");
    }
    void unknownGlyphOrColourGivesNoImage()
    {
        QFETCH(QString, id);
        IconImageProvider provider;
        QSize size;
        QVERIFY(provider.requestImage(id, &size, QSize(24, 24)).isNull());
    }

    void alphaDigitsAndOneSidedSizes()
    {
        IconImageProvider provider;
        QSize size;
        // Eight digits put alpha first: 80 is the alpha, 8FA3B8 the colour. The zero width takes
        // the height, giving 40 × 40.
        const QImage image =
            provider.requestImage(QStringLiteral("heart/808FA3B8"), &size, QSize(0, 40));
        QCOMPARE(image.size(), QSize(40, 40));
        QCOMPARE(size, QSize(40, 40));
        const QColor centre = image.pixelColor(20, 20);
        QCOMPARE(centre.alpha(), 0x80);
        // Premultiplied at half alpha: one step of rounding per channel.
        QVERIFY(std::abs(centre.red() - 0x8F) <= 1 && std::abs(centre.green() - 0xA3) <= 1 &&
                std::abs(centre.blue() - 0xB8) <= 1);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
