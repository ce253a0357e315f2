#include "program/WindowIcon.h"
#include "support/TestSetup.h"

#include <QTest>

namespace {

bool near(QColor actual, QColor expected, int tolerance = 4)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// A point of the 32-unit design, at an icon of `size` pixels.
QPoint at(double x, double y, int size)
{
    const double k = size / 32.0;
    return QPoint(int(x * k), int(y * k));
}

} // namespace

// The installed theme icons are the window icon's drawing, scaled rather than cropped or padded.
class TestWindowIconSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void scalesTheWholeDesign_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("32") << 32;
        QTest::newRow("128") << 128;
        QTest::newRow("256") << 256;
    }
    void scalesTheWholeDesign()
    {
        QFETCH(int, size);
        const QImage icon = windowIconImage(size);
        QCOMPARE(icon.size(), QSize(size, size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                QCOMPARE(icon.pixelColor(x, y).alpha(), 255);
        }

        const QColor top(0xF8, 0xB1, 0x3D);
        const QColor bottom(0xED, 0x92, 0x0F);
        const int last = size - 1;
        QVERIFY(near(icon.pixelColor(0, 0), top));
        QVERIFY(near(icon.pixelColor(last, 0), top));
        QVERIFY(near(icon.pixelColor(0, last), bottom));
        QVERIFY(near(icon.pixelColor(last, last), bottom));

        // The face disc in the middle and a ray beside it.
        QVERIFY(near(icon.pixelColor(at(16, 16, size)), Qt::white, 0));
        QVERIFY(near(icon.pixelColor(at(28, 16, size)), Qt::white, 24));
        if (size < 128) // at 32 px the gap and the eyes have no unblended pixel
            return;
        QVERIFY(near(icon.pixelColor(at(25, 16, size)), QColor(0xF3, 0xA2, 0x26), 12));
        QVERIFY(near(icon.pixelColor(at(13.3, 13.8, size)), QColor(0x3A, 0x32, 0x2B), 8));
    }

    void defaultIsTheWindowSize()
    {
        QCOMPARE(windowIconImage(), windowIconImage(32));
    }
};

QTEST_GUILESS_MAIN(TestWindowIconSizes)
#include "tst_windowiconsizes.moc"
