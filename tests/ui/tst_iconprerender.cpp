/*
 * Checks icons that are drawn ahead of time, possibly on another thread, and handed over once to
 * the image provider. An icon is prepared under an id of glyph and colour digits plus a size, and
 * taken with the same pair. The provider must give the same picture whether or not a prepared one
 * is waiting. The ids have the form that the source builder, tested last, puts after the image
 * scheme.
 */
#include "support/TestSetup.h"
#include "ui/app/IconImageProvider.h"
#include "ui/app/IconPrerender.h"
#include "ui/components/IconSource.h"

#include <QTest>

#include <thread>

class TestIconPrerender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void drawnOnAnotherThreadIsTheSameImage_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("side");
        QTest::newRow("filled") << QStringLiteral("sunny/f5a623") << 25;
        QTest::newRow("outline") << QStringLiteral("book-outline/8a8079") << 25;
        // With eight digits the first two are the alpha, here 80, followed by red, green and blue.
        QTest::newRow("translucent") << QStringLiteral("flame/80f5a623") << 20;
    }
    void drawnOnAnotherThreadIsTheSameImage()
    {
        QFETCH(QString, id);
        QFETCH(int, side);
        const QSize size(side, side);
        // Joined at once, so the drawing is finished before anything below asks for it.
        std::thread([&] { IconPrerender::prepare(id, size); }).join();

        const QImage expected = IconPrerender::render(id, size);
        QVERIFY(!expected.isNull());
        IconImageProvider provider;
        QSize served;
        QCOMPARE(provider.requestImage(id, &served, size), expected);
        QCOMPARE(served, size);
        // The provider took the drawn one: nothing is left for a second request.
        QVERIFY(IconPrerender::take(id, size).isNull());
        // With nothing kept any more, the provider has to draw the icon itself, and the result
        // must not differ.
        QCOMPARE(provider.requestImage(id, &served, size), expected);
    }

    void drawnOnlyForItsOwnSize()
    {
        const QString id = QStringLiteral("chevron-forward/8a8079");
        IconPrerender::prepare(id, QSize(18, 18));
        // Asking for the wrong size finds nothing and also leaves the kept image alone: the next
        // line still gets it at 18 by 18.
        QVERIFY(IconPrerender::take(id, QSize(24, 24)).isNull());
        QCOMPARE(IconPrerender::take(id, QSize(18, 18)).size(), QSize(18, 18));
    }

    void unknownGlyphOrColourIsNotKept_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown glyph") << QStringLiteral("sunnyy/f5a623");
        QTest::newRow("colour with '#'") << QStringLiteral("sunny/#f5a623");
        QTest::newRow("no colour") << QStringLiteral("sunny");
    }
    void unknownGlyphOrColourIsNotKept()
    {
        QFETCH(QString, id);
        // Preparing a bad id must pass quietly and keep nothing, not even an empty picture.
        IconPrerender::prepare(id, QSize(24, 24));
        QVERIFY(IconPrerender::take(id, QSize(24, 24)).isNull());
    }

    void sourceNamesGlyphAndColourDigits_data()
    {
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("source");
        QTest::newRow("opaque") << QStringLiteral("sunny") << QColor(0xF5, 0xA6, 0x23)
                                << QStringLiteral("image://icon/sunny/f5a623");
        // QColor takes alpha last, but the source writes it first: 8F, A3, B8 with alpha 80
        // becomes 808fa3b8. An opaque colour leaves the alpha out.
        QTest::newRow("translucent") << QStringLiteral("heart") << QColor(0x8F, 0xA3, 0xB8, 0x80)
                                     << QStringLiteral("image://icon/heart/808fa3b8");
        // Without a glyph the source is empty, so no image is asked for, whatever the colour.
        QTest::newRow("no glyph") << QString() << QColor(Qt::black) << QString();
    }
    void sourceNamesGlyphAndColourDigits()
    {
        QFETCH(QString, glyph);
        QFETCH(QColor, colour);
        QFETCH(QString, source);
        QCOMPARE(IconSource::of(glyph, colour), source);
    }
};

QTEST_MAIN(TestIconPrerender)
#include "tst_iconprerender.moc"
