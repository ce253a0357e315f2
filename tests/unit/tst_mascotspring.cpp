/*
 * Checks the mascot's press animation in two layers. MascotSpring is compared with the closed
 * formula for a damped spring and with its own rest rule; MascotBounce, which runs a swell spring
 * and then a return spring, is checked for its peak, its end, its independence from frame length
 * and its restart on a new kick. Time moves only through advance, so no test waits on a clock.
 */
#include "support/TestSetup.h"
#include "ui/components/MascotSpring.h"

#include <QTest>

#include <cmath>

namespace {

using Params = MascotSpring::Params;

// The exact motion of an underdamped unit-mass spring released at rest from `from`.
double analytic(double from, const Params &p, double t)
{
    // The formula needs zeta below 1: at 1 omegaD is zero and the sine term divides by it, and
    // above 1 the root is of a negative number. Stiffness 100 with damping 10 gives omega 10 and
    // zeta 0.5.
    const double omega = std::sqrt(p.stiffness);
    const double zeta = p.damping / (2 * omega);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * t);
    return p.target
           + (from - p.target) * envelope
                 * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

} // namespace

class TestMascotSpring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void followsTheDampedMotion_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("stiffness");
        QTest::addColumn<double>("at");
        QTest::newRow("swell, rising") << 1.0 << 1.16 << 5.0 << 220.0 << 0.05;
        QTest::newRow("return, falling") << 1.16 << 1.0 << 10.0 << 100.0 << 0.1;
        // Far from the target, the lively spring swings past it and back.
        QTest::newRow("lively, overshoot") << 0.0 << 1.0 << 5.0 << 220.0 << 0.2;
        // With stiffness 220 and damping 5 the first crest comes after about 0.215 s. The value is
        // near 1.57 at 0.2 s and back down near 0.69 at 0.4 s, so the two rows lie on either side
        // of the target.
        QTest::newRow("lively, back") << 0.0 << 1.0 << 5.0 << 220.0 << 0.4;
    }
    void followsTheDampedMotion()
    {
        QFETCH(double, from);
        QFETCH(double, target);
        QFETCH(double, damping);
        QFETCH(double, stiffness);
        QFETCH(double, at);
        const Params params{target, damping, stiffness};
        MascotSpring spring(from, params);
        // advance returns the part of the time it did not need. Zero means the spring used it all
        // and is still moving.
        QCOMPARE(spring.advance(at), 0.0);
        QVERIFY(!spring.atRest());
        QVERIFY2(std::abs(spring.value() - analytic(from, params, at)) < 1e-9,
                 qPrintable(QString::number(spring.value())));
    }

    // Each spring of the bounce settles on its first approach, snapped to its target: a swell in
    // about 0.12 s and a return in about 0.23 s, neither going past its target.
    void settlesByTheRestRule_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("earliest");
        QTest::addColumn<double>("latest");
        QTest::newRow("swell") << 0 << 1.0 << 0.10 << 0.13;
        QTest::newRow("return") << 1 << 1.16 << 0.20 << 0.25;
    }
    void settlesByTheRestRule()
    {
        QFETCH(int, stage);
        QFETCH(double, from);
        QFETCH(double, earliest);
        QFETCH(double, latest);
        const Params params = MascotBounce::springs.at(stage);
        // Turns both directions into one check: sign times the distance from the target stays at
        // or below zero until the target is passed, whether the scale rises or falls.
        const double sign = params.target > from ? 1 : -1;
        MascotSpring spring(from, params);
        double elapsed = 0;
        // The limit of one second makes a spring that never rests fail the range check below
        // instead of looping forever.
        while (!spring.atRest() && elapsed < 1) {
            const double step = 0.0005;
            const double left = spring.advance(step);
            // The step in which the spring settles counts only for the part it used, so elapsed is
            // not rounded up to a whole step.
            elapsed += step - left;
            QVERIFY(sign * (spring.value() - params.target) <= 0);
            if (!spring.atRest()) {
                // Rest needs both conditions, so a spring still moving this close to its target
                // must be at restSpeed or faster.
                const bool near = std::abs(spring.value() - params.target)
                                  < MascotSpring::restDistance;
                QVERIFY(!near || std::abs(spring.velocity()) >= MascotSpring::restSpeed);
            }
        }
        QVERIFY2(elapsed >= earliest && elapsed <= latest, qPrintable(QString::number(elapsed)));
        QCOMPARE(spring.value(), params.target);
        QCOMPARE(spring.velocity(), 0.0);
        // A spring at rest hands back all the time it is given.
        QCOMPARE(spring.advance(0.5), 0.5);
    }

    // However the frames slice the time, the bounce passes through the same scales and ends at 1.
    void frameSizeDoesNotChangeTheMotion_data()
    {
        QTest::addColumn<double>("frame");
        QTest::newRow("240 Hz") << 1.0 / 240;
        QTest::newRow("60 Hz") << 1.0 / 60;
        QTest::newRow("25 ms") << 0.025;
        QTest::newRow("one long frame") << 0.05;
    }
    void frameSizeDoesNotChangeTheMotion()
    {
        QFETCH(double, frame);
        // Each frame length must fit a whole number of times into this sample: 12, 3, 2 and 1
        // frames for the four rows. Otherwise the two bounces would be compared at different
        // moments.
        const double sample = 0.05;
        MascotBounce reference;
        MascotBounce sliced;
        reference.kick();
        sliced.kick();
        for (int i = 1; i <= 10; ++i) {
            for (int ms = 0; ms < 50; ++ms)
                reference.advance(0.001);
            // The quotient may come out slightly off a whole number, so it is rounded rather than
            // cut.
            for (int f = 0; f < std::lround(sample / frame); ++f)
                sliced.advance(frame);
            QVERIFY2(std::abs(sliced.scale() - reference.scale()) < 2e-3,
                     qPrintable(QStringLiteral("%1 s: %2 vs %3")
                                    .arg(i * sample)
                                    .arg(sliced.scale())
                                    .arg(reference.scale())));
        }
        // Ten samples make 0.5 s, longer than the swell and the return together.
        QVERIFY(!sliced.running());
        QCOMPARE(sliced.scale(), 1.0);
    }

    void bounceSwellsThenReturns()
    {
        MascotBounce bounce;
        QVERIFY(!bounce.running());
        bounce.kick();
        double peak = 1;
        // The count ends the loop after 0.6 s even if the bounce never stops; the check after it
        // then fails.
        for (int i = 0; i < 600 && bounce.running(); ++i) {
            bounce.advance(0.001);
            peak = std::max(peak, bounce.scale());
        }
        // The peak is taken after each step, so one step must end on the swell's target itself,
        // and none may end above it.
        QCOMPARE(peak, 1.16);
        QVERIFY(!bounce.running());
        QCOMPARE(bounce.scale(), 1.0);
    }

    // A press during the return starts the swell again from where the scale is, at speed 0.
    void kickRestartsFromTheCurrentScale()
    {
        MascotBounce bounce;
        bounce.kick();
        // By 0.16 s the swell of about 0.12 s is over and the return is under way; the range check
        // confirms this.
        bounce.advance(0.16);
        const double before = bounce.scale();
        QVERIFY(before > 1.01 && before < 1.15);
        bounce.advance(0.001);
        QVERIFY(bounce.scale() < before); // on its way back down

        const double kicked = bounce.scale();
        bounce.kick();
        QCOMPARE(bounce.scale(), kicked);
        bounce.advance(0.001);
        QVERIFY(bounce.scale() > kicked);
        // A start from rest barely moves in the first millisecond: at stiffness 220 and a distance
        // below 0.16 the scale gains less than 0.0001. Speed carried over from before the kick
        // would show up here.
        QVERIFY(bounce.scale() - kicked < 0.001);
    }
};

QTEST_GUILESS_MAIN(TestMascotSpring)
#include "tst_mascotspring.moc"
