/*
 * Checks the sun mascot at two levels: the figure computed from a mood and a size, and the pixels
 * painted from QML. The geometry tests state lengths in units of a 100-unit design and scale them
 * to size 32 before comparing. The painting tests load a SunMascot through a fresh QmlHarness,
 * grab the window and sample it, which counts on the mascot sitting at the window's origin.
 */
#include "ui/components/SunMascot.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QTest>

namespace {

constexpr qreal size32 = 32;
// Pixels per design unit, 32 / 100 = 0.32, so a design length of 5 becomes 1.6.
constexpr qreal k32 = size32 / 100;

bool near(QColor actual, QColor expected)
{
    constexpr int tolerance = 3;
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QColor halfOver(QColor top, QColor bottom)
{
    // Half opacity comes to the mean of the two colours. Integer division drops a remaining half,
    // 255 over 102 giving 178, and the tolerance of near() absorbs that.
    return QColor((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2,
                  (top.blue() + bottom.blue()) / 2);
}

} // namespace

class TestSunMascot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // The figure at size 32: every length of the 100-unit design times 0.32, widths included.
    void featuresByMood_data()
    {
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QPointF>("mouthStart");
        QTest::addColumn<QPointF>("mouthControl");
        QTest::addColumn<QPointF>("mouthEnd");
        QTest::addColumn<int>("eyeCurves");
        QTest::addColumn<int>("eyeDots");
        QTest::addColumn<int>("brows");
        // y grows downward, so a control point below the ends (65 against 55) makes a smile and
        // one above them (54 against 60 for "sad") a frown. Curved eyes belong to "happy" alone,
        // brows to "sad" alone.
        QTest::newRow("happy") << u"happy"_qs << QPointF(41, 55) << QPointF(50, 65)
                               << QPointF(59, 55) << 2 << 0 << 0;
        QTest::newRow("good") << u"good"_qs << QPointF(43, 56) << QPointF(50, 62)
                              << QPointF(57, 56) << 0 << 2 << 0;
        QTest::newRow("calm") << u"calm"_qs << QPointF(43, 57) << QPointF(50, 60)
                              << QPointF(57, 57) << 0 << 2 << 0;
        QTest::newRow("care") << u"care"_qs << QPointF(45, 57) << QPointF(50, 59.5)
                              << QPointF(55, 57) << 0 << 2 << 0;
        QTest::newRow("low") << u"low"_qs << QPointF(43, 58) << QPointF(50, 56.5)
                             << QPointF(57, 58) << 0 << 2 << 0;
        QTest::newRow("sad") << u"sad"_qs << QPointF(43, 60) << QPointF(50, 54)
                             << QPointF(57, 60) << 0 << 2 << 2;
    }
    void featuresByMood()
    {
        QFETCH(QString, mood);
        QFETCH(QPointF, mouthStart);
        QFETCH(QPointF, mouthControl);
        QFETCH(QPointF, mouthEnd);
        QFETCH(int, eyeCurves);
        QFETCH(int, eyeDots);
        QFETCH(int, brows);
        const MascotMood parsed = mascotMoodFromName(mood);
        // Unknown names read as happy, so this round trip catches an unrecognised name before any
        // geometry is compared.
        QCOMPARE(mascotMoodName(parsed), mood);
        const SunMascotFigure figure = SunMascotFigure::of(parsed, size32);
        QCOMPARE(figure.mouth.start, mouthStart * k32);
        QCOMPARE(figure.mouth.control, mouthControl * k32);
        QCOMPARE(figure.mouth.end, mouthEnd * k32);
        QCOMPARE(figure.mouth.width, 2.8 * k32);
        QCOMPARE(figure.eyeCurves.size(), eyeCurves);
        QCOMPARE(figure.eyeDots.size(), eyeDots);
        QCOMPARE(figure.brows.size(), brows);
        // An empty list skips its loop, which is why the sizes are compared first.
        for (const MascotCurve &eye : figure.eyeCurves)
            QCOMPARE(eye.width, 2.6 * k32);
        for (const MascotDisc &eye : figure.eyeDots)
            QCOMPARE(eye.radius, 3.2 * k32);
        for (const MascotCurve &brow : figure.brows)
            QCOMPARE(brow.width, 2.2 * k32);
    }

    void bodyAtSize32()
    {
        // Sad is the mood with brows, so brows.at(1) below has an element to read.
        const SunMascotFigure figure = SunMascotFigure::of(MascotMood::Sad, size32);
        QCOMPARE(figure.rays.size(), 8);
        // In design units this ray runs from (50, 5) to (50, 15), outer end first, while the last
        // ray is listed inner end first; the comparison depends on that order.
        QCOMPARE(figure.rays.first().line, QLineF(16, 1.6, 16, 4.8));
        QCOMPARE(figure.rays.last().line, QLineF(26 * k32, 74 * k32, 19 * k32, 81 * k32));
        for (const MascotLine &ray : figure.rays)
            QCOMPARE(ray.width, 1.6);
        QCOMPARE(figure.face.centre, QPointF(16, 16));
        QCOMPARE(figure.face.radius, 29 * k32);
        QCOMPARE(figure.cheeks.size(), 2);
        QCOMPARE(figure.cheeks.at(1).centre, QPointF(65 * k32, 56 * k32));
        QCOMPARE(figure.cheeks.at(1).radius, 4.5 * k32);
        QCOMPARE(figure.brows.at(1).start, QPointF(63 * k32, 41 * k32));
        QCOMPARE(figure.brows.at(1).end, QPointF(55 * k32, 41.5 * k32));
    }

    void unknownMoodReadsAsHappy()
    {
        SunMascot mascot;
        // A known mood goes first: a setter that ignored the unknown name would leave "sad" here
        // and fail.
        mascot.setMood(QStringLiteral("sad"));
        mascot.setMood(QStringLiteral("grumpy"));
        QCOMPARE(mascot.mood(), QStringLiteral("happy"));
    }

    void everyMoodPaintsItsOwnFace()
    {
        QmlHarness harness;
        QQuickItem *mascot = harness.load("import QtQuick\nimport Aurelo\nSunMascot { size: 96 }");
        QVERIFY(mascot);
        QCOMPARE(mascot->size(), QSizeF(96, 96));
        QList<QImage> faces;
        for (const char *mood : {"happy", "good", "calm", "care", "low", "sad"}) {
            // The same item changes mood each time, so a change that did not repaint would give an
            // image equal to the previous one and fail below.
            mascot->setProperty("mood", QString::fromLatin1(mood));
            const QImage face = harness.grab().copy(0, 0, 96, 96);
            QVERIFY2(near(face.pixelColor(48, 48), ThemeColors().brand), mood);
            for (const QImage &other : std::as_const(faces))
                QVERIFY2(face != other, mood);
            faces.append(face);
        }
    }

    // The colour reaches the rays and the face disc only.
    void colourLeavesFeaturesAndCheeks_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QColor>("body");
        QTest::newRow("default") << QString() << ThemeColors().brand;
        QTest::newRow("blue") << u"#3366CC"_qs << QColor(0x33, 0x66, 0xCC);
    }
    void colourLeavesFeaturesAndCheeks()
    {
        QFETCH(QString, colour);
        QFETCH(QColor, body);
        QmlHarness harness;
        QByteArray qml = "import QtQuick\nimport Aurelo\nSunMascot { size: 200; mood: \"calm\"";
        // An empty colour leaves the property unset, so that row tests the default.
        if (!colour.isEmpty())
            qml += "; color: \"" + colour.toLatin1() + '"';
        QVERIFY(harness.load(qml + " }"));
        const QImage image = harness.grab();
        // Takes design units: 200 pixels over 100 units is a factor of 2, so (50, 10) reads pixel
        // (100, 20).
        const auto at = [&image](qreal x, qreal y) { return image.pixelColor(x * 2, y * 2); };
        QVERIFY(near(at(50, 10), body));             // top ray
        QVERIFY(near(at(30, 30), body));             // upper-left ray
        QVERIFY(near(at(50, 30), body));             // face
        QVERIFY(near(at(41, 47), ThemeColors().ink)); // eye
        // A quadratic curve passes at its middle through a quarter of each end plus half the
        // control point: 57 / 4 + 60 / 2 + 57 / 4 = 58.5.
        QVERIFY(near(at(50, 58.5), ThemeColors().ink)); // mouth of `calm`
        // The cheek lies half transparent over the face, so its expected colour shifts with the
        // body colour.
        QVERIFY(near(at(35, 56), halfOver(mascotCheekColor, body)));
        QVERIFY(near(at(3, 3), Qt::white));
    }

    // A ray is 5 units wide at any size: summed across the top ray, its coverage is its width
    // in pixels, 1.6 at size 32.
    void strokesScaleWithSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("width");
        QTest::newRow("32") << 32 << 1.6;
        QTest::newRow("96") << 96 << 4.8;
        QTest::newRow("200") << 200 << 10.0;
    }
    void strokesScaleWithSize()
    {
        QFETCH(int, size);
        QFETCH(double, width);
        QmlHarness harness;
        QVERIFY(harness.load("import QtQuick\nimport Aurelo\nSunMascot { color: \"black\"; size: "
                             + QByteArray::number(size) + " }"));
        const QImage image = harness.grab();
        // Ten design units down, within the top ray's span of 5 to 15: row 3 at size 32, row 20 at
        // size 200.
        const int y = size / 10;
        double covered = 0;
        // Black on white makes a pixel's darkness its coverage. At size 32 the ray spans x 15.2 to
        // 16.8, so pixels 15 and 16 are each 0.8 covered and add up to 1.6.
        for (int x = 0; x < size; ++x)
            covered += (255 - qGray(image.pixel(x, y))) / 255.0;
        QVERIFY2(std::abs(covered - width) < 0.1, qPrintable(QString::number(covered)));
    }
};

QTEST_MAIN(TestSunMascot)
#include "tst_sunmascot.moc"
