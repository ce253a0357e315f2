#include "ui/components/InteractiveMascotModel.h"
#include "base/RandomSource.h"
#include "support/QmlHarness.h"
#include "support/TestSetup.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>

namespace {

const QByteArray mascotQml = "import QtQuick\nimport Aurelo\nItem {\n"
                             "    InteractiveMascot { objectName: \"mascot\"; x: 160; y: 300 }\n"
                             "}";

} // namespace

class TestInteractiveMascot : public QObject
{
    Q_OBJECT

private:
    QmlHarness *m_harness = nullptr;
    InteractiveMascotModel *m_model = nullptr;
    QQuickItem *m_sun = nullptr;
    QQuickItem *m_bubble = nullptr;
    QQuickItem *m_phrase = nullptr;

    // The middle of the mascot's box, in window coordinates.
    [[nodiscard]] QPoint centre() const
    {
        return m_sun->mapToScene(QPointF(m_sun->width() / 2, m_sun->height() / 2)).toPoint();
    }
    void press(QPoint at) { QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {}, at); }
    [[nodiscard]] QString shown() const
    {
        return m_bubble->isVisible() ? m_phrase->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void init()
    {
        m_harness = new QmlHarness;
        QVERIFY(m_harness->load(mascotQml));
        QQuickItem *mascot = m_harness->find(QStringLiteral("mascot"));
        QVERIFY(mascot);
        m_model = mascot->findChild<InteractiveMascotModel *>();
        m_sun = m_harness->find(QStringLiteral("mascotSun"));
        m_bubble = m_harness->find(QStringLiteral("mascotBubble"));
        m_phrase = m_harness->find(QStringLiteral("mascotPhrase"));
        QVERIFY(m_model && m_sun && m_bubble && m_phrase);
    }
    void cleanup()
    {
        delete m_harness;
        m_harness = nullptr;
    }

    void startsQuietAtItsSize()
    {
        QCOMPARE(m_sun->size(), QSizeF(84, 84));
        QCOMPARE(m_sun->scale(), 1.0);
        QVERIFY(!m_bubble->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(
            m_harness->find(QStringLiteral("mascotPress")));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Pibo"));
    }

    // The draw times six, rounded down, picks the phrase; the bubble sits 4 above the mascot.
    void pressShowsTheDrawnPhrase_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("0") << 0.0 << u"今天也要好好的呀"_qs;
        QTest::newRow("1") << 0.2 << u"我一直在这儿陪你"_qs;
        QTest::newRow("2") << 0.34 << u"记得对自己温柔一点"_qs;
        QTest::newRow("3") << 0.5 << u"深呼吸，你已经很棒了"_qs;
        QTest::newRow("4") << 0.8 << u"不管怎样，我都在"_qs;
        QTest::newRow("5") << 0.99 << u"又见面啦，想你了"_qs;
    }
    void pressShowsTheDrawnPhrase()
    {
        QFETCH(double, draw);
        QFETCH(QString, phrase);
        ScriptedRandom random({draw});
        m_model->setRandom(random);
        press(centre());
        QCOMPARE(random.drawn(), 1);
        QCOMPARE(shown(), phrase);

        const QRectF box = m_sun->mapRectToScene(QRectF(0, 0, m_sun->width(), m_sun->height()));
        const QRectF bubble = m_bubble->mapRectToScene(
            QRectF(0, 0, m_bubble->width(), m_bubble->height()));
        QCOMPARE(bubble.bottom(), box.top() - 4);
        QVERIFY(std::abs(bubble.center().x() - box.center().x()) <= 0.5); // pixel-aligned
        QVERIFY(bubble.width() <= 170);
    }

    // The touch area reaches 8 beyond the box.
    void touchAreaExtendsBeyondTheBox_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("presses");
        QTest::newRow("inside the margin") << 48 << true;
        QTest::newRow("past the margin") << 52 << false;
    }
    void touchAreaExtendsBeyondTheBox()
    {
        QFETCH(int, offset);
        QFETCH(bool, presses);
        ScriptedRandom random({0.0});
        m_model->setRandom(random);
        press(centre() + QPoint(offset, 0));
        QCOMPARE(m_bubble->isVisible(), presses);
    }

    void pressBouncesTheSun()
    {
        qreal peak = 1;
        connect(m_sun, &QQuickItem::scaleChanged, this,
                [this, &peak] { peak = std::max(peak, m_sun->scale()); });
        press(centre());
        QVERIFY(m_model->bouncing());
        QTRY_VERIFY(!m_model->bouncing());
        QVERIFY(peak > 1.15 && peak <= 1.16);
        QCOMPARE(m_sun->scale(), 1.0);
    }

    // Each press restarts the 2.6 s: a second press after 1 s keeps the bubble up past the
    // first press's 2.6 s, with its own phrase, until 2.6 s after the second.
    void secondPressRestartsTheHideTimer()
    {
        ScriptedRandom random({0.0, 0.5});
        m_model->setRandom(random);
        press(centre());
        QTRY_VERIFY(m_model->hideTimer().remainingTime() <=
                    InteractiveMascotModel::hideDelayMs - 1000);
        QVERIFY(m_bubble->isVisible());
        press(centre());
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QCOMPARE(shown(), u"深呼吸，你已经很棒了"_qs);
        QVERIFY(m_model->hideTimer().remainingTime() > 2000); // the first press left about 1600

        // Hidden no sooner than 2.6 s after the second press; the first press's timer would have
        // hidden it about 1.6 s in. Only a lower bound, so a loaded machine cannot fail it; the
        // 50 ms allow for the stopwatch starting after the timer.
        QTRY_VERIFY_WITH_TIMEOUT(!m_bubble->isVisible(), 10000);
        QVERIFY(sinceSecond.elapsed() >= InteractiveMascotModel::hideDelayMs - 50);
        QCOMPARE(shown(), QString());
    }
};

QTEST_MAIN(TestInteractiveMascot)
#include "tst_interactivemascot.moc"
