/*
 * Drives a PinPadModel as a user would, by pressing digits and submitting, and checks the step,
 * title, message and length it shows afterwards. A Machine joins the pad to a PinLock over
 * settings kept in memory, so a test can prepare the lock directly, act through the pad and then
 * ask the lock what was really stored. A submit may start a check that ends later, so most tests
 * go through enter(), which waits until the pad has left Checking. The waits imposed after wrong
 * PINs are played out by moving the clock by hand.
 */
#include "ui/components/PinPadModel.h"
#include "desktop/SettingsStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <sodium.h>

using namespace std::chrono_literals;
using Outcome = PinAnswer::Outcome;
using State = PinPadModel::State;
using Purpose = PinPadModel::Purpose;

// The PIN pad's flows for each purpose, on a real PinLock with the clock fixed.
class TestPinPadModel : public QObject
{
    Q_OBJECT

    struct Machine
    {
        explicit Machine(Purpose purpose)
        {
            pad.setPinLock(&lock);
            pad.setPurpose(purpose);
        }
        // Goes straight to the lock, past the pad, so that a test can begin with a stored PIN
        // without walking through the Create flow first.
        bool setPin(const char *text)
        {
            return QCoro::waitFor(lock.setPin(PinDigits::fromText(QString::fromLatin1(text))))
                       .outcome == Outcome::Accepted;
        }
        // Asks the lock itself, so a wrong text counts as a failed try just as one typed on the
        // pad does. opensIntoAWaitUnderWay builds up its wait this way.
        bool verifies(const char *text)
        {
            return QCoro::waitFor(lock.verify(PinDigits::fromText(QString::fromLatin1(text))))
                       .outcome == Outcome::Accepted;
        }
        void type(const char *digits)
        {
            // '7' - '0' is 7, so the text must hold digits only. An empty string presses nothing.
            for (const char *c = digits; *c; ++c)
                pad.press(*c - '0');
        }
        // Types and submits, then waits for the lock's answer when it was asked.
        [[nodiscard]] bool enter(const char *digits)
        {
            type(digits);
            pad.submit();
            // True means that the pad is no longer checking, not that the PIN was right; false
            // means that no answer came before the timeout. With an empty text, enter() submits
            // what was typed earlier.
            return QTest::qWaitFor([this] { return pad.state() != State::Checking; });
        }

        // The order of these members matters: settings is built on storage, and lock on settings
        // and clock. Destruction runs the other way, so the pad goes before the lock it was given.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SettingsStore settings{storage};
        // The lowest costs libsodium offers keep the password hashing quick, since nearly every
        // test stores or checks several PINs.
        PinLock lock{settings, clock, {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}};
        PinPadModel pad;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // A hash found unusable when the PIN is sent, as after another program rewrote the settings,
    // leaves the pad where a restart would: nothing to type, only the way out.
    void anUnusableStoredPinEndsEveryPurposeButSettingOne_data()
    {
        // Create has no row because it must behave differently; the end of the test covers it.
        QTest::addColumn<Purpose>("purpose");
        QTest::newRow("unlock") << Purpose::Unlock;
        QTest::newRow("change") << Purpose::Change;
        QTest::newRow("remove") << Purpose::Remove;
    }
    void anUnusableStoredPinEndsEveryPurposeButSettingOne()
    {
        QFETCH(Purpose, purpose);
        Machine m(purpose);
        QVERIFY(m.setPin("2468"));
        m.pad.restart();
        QCOMPARE(m.pad.state(), State::EnterCurrent);
        // Written behind the pad's back while it already waits for the current PIN, so the damage
        // can only come to light on the submit below.
        m.settings.setPinHash(QStringLiteral("$2b$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy"));
        m.settings.setAppLockEnabled(true);

        QVERIFY(m.enter("2468"));
        QCOMPARE(m.pad.state(), State::Unusable);
        QCOMPARE(m.pad.message(), QStringLiteral("PIN 设置已损坏"));
        QVERIFY(m.pad.warning());
        QVERIFY(!m.pad.acceptsDigits());
        m.type("1");
        QCOMPARE(m.pad.length(), 0);
        // A PIN that could not be checked is not a wrong one: it must not bring the user closer to
        // a wait.
        QCOMPARE(m.lock.failures(), 0);
        m.pad.restart();
        QCOMPARE(m.pad.state(), State::Unusable);

        // A second Machine has storage of its own, so the unusable hash is copied over. Create
        // still starts at SetNew, which leaves a way to replace a damaged PIN.
        Machine creating(Purpose::Create);
        creating.settings.setPinHash(m.settings.pinHash());
        creating.pad.restart();
        QCOMPARE(creating.pad.state(), State::SetNew);
    }

    void setsAPinEnteredTwice()
    {
        Machine m(Purpose::Create);
        QSignalSpy finished(&m.pad, &PinPadModel::finished);
        QCOMPARE(m.pad.state(), State::SetNew);
        QCOMPARE(m.pad.title(), QStringLiteral("设置 PIN"));
        QCOMPARE(m.pad.message(), QStringLiteral("请输入 4–6 位数字"));

        QVERIFY(m.enter("2468"));
        QCOMPARE(m.pad.state(), State::ConfirmNew);
        QCOMPARE(m.pad.title(), QStringLiteral("再次输入 PIN"));
        QCOMPARE(m.pad.length(), 0);
        // The first entry is held by the pad alone. Nothing may reach the lock until the second
        // entry matches, or leaving halfway would set a PIN nobody confirmed.
        QVERIFY(!m.lock.hasPin());

        QVERIFY(m.enter("2468"));
        QCOMPARE(m.pad.state(), State::Done);
        QCOMPARE(finished.count(), 1);
        QVERIFY(m.settings.appLockEnabled());
        QVERIFY(m.verifies("2468"));
    }

    void differentConfirmationStartsOver()
    {
        Machine m(Purpose::Create);
        QVERIFY(m.enter("2468"));
        QVERIFY(m.enter("2469"));
        QCOMPARE(m.pad.state(), State::SetNew);
        QCOMPARE(m.pad.message(), QStringLiteral("两次输入的 PIN 不一致"));
        QVERIFY(!m.lock.hasPin());
        // The first entry is gone too: confirming it alone no longer sets it.
        QVERIFY(m.enter("2469"));
        QCOMPARE(m.pad.state(), State::ConfirmNew);
    }

    void takesFourToSixDigits()
    {
        Machine m(Purpose::Create);
        QSignalSpy lengths(&m.pad, &PinPadModel::lengthChanged);
        m.type("123");
        QVERIFY(!m.pad.canSubmit());
        // Submitting three digits reports the error but keeps them, which the lengths below rely
        // on.
        m.pad.submit();
        QCOMPARE(m.pad.state(), State::SetNew);
        QCOMPARE(m.pad.message(), QStringLiteral("PIN 为 4–6 位数字"));

        // Added to the 123 still there, 4, 5 and 6 fill the pad and the 7 is dropped.
        m.type("4567");
        QCOMPARE(m.pad.length(), 6);
        // Values outside 0 to 9 are ignored, even though press() takes any int.
        m.pad.press(12);
        m.pad.press(-1);
        QCOMPARE(m.pad.length(), 6);
        m.pad.erase();
        QCOMPARE(m.pad.length(), 5);
        // Three changes for 123, three for 456 and one for the erase make seven. The refused 7, 12
        // and -1 must not signal a change that did not happen.
        QCOMPARE(lengths.count(), 7);
        QVERIFY(m.pad.canSubmit());
        // Submits the 12345 left after the erase as the first entry; the next line confirms it.
        QVERIFY(m.enter(""));
        QVERIFY(m.enter("12345"));
        QCOMPARE(m.pad.state(), State::Done);
        QVERIFY(m.verifies("12345"));
    }

    void unlocksWithTheRightPin()
    {
        Machine m(Purpose::Unlock);
        QVERIFY(m.setPin("7531"));
        QSignalSpy finished(&m.pad, &PinPadModel::finished);
        QSignalSpy verified(&m.lock, &PinLock::verified);
        QCOMPARE(m.pad.title(), QStringLiteral("输入 PIN"));

        QVERIFY(m.enter("7532"));
        QCOMPARE(m.pad.state(), State::Wrong);
        QCOMPARE(m.pad.message(), QStringLiteral("PIN 不正确"));
        QCOMPARE(m.pad.length(), 0);
        // One wrong try clears the entry but starts no wait, so the user can type again straight
        // away.
        QVERIFY(m.pad.acceptsDigits());

        QVERIFY(m.enter("7531"));
        QCOMPARE(m.pad.state(), State::Done);
        // The wrong try before must have sent neither signal, so a count of one ties both to the
        // right PIN.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(verified.count(), 1);
        QVERIFY(!m.pad.acceptsDigits());
    }

    // Whatever went wrong with the last PIN stays until the next one is begun, and only until
    // then: its first digit brings back the step's own hint.
    void anOldErrorGoesWithTheNextDigit_data()
    {
        QTest::addColumn<Purpose>("purpose");
        QTest::addColumn<QByteArray>("before"); // entered, each followed by a submit
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("hint");
        // Entering a current PIN has no hint of its own, so the message goes back to empty.
        QTest::newRow("wrong PIN") << Purpose::Unlock << QByteArray("7532")
                                   << QStringLiteral("PIN 不正确") << QString();
        QTest::newRow("confirmation differs")
            << Purpose::Create << QByteArray("2468 2469")
            << QStringLiteral("两次输入的 PIN 不一致") << QStringLiteral("请输入 4–6 位数字");
        QTest::newRow("too short") << Purpose::Create << QByteArray("123")
                                   << QStringLiteral("PIN 为 4–6 位数字")
                                   << QStringLiteral("请输入 4–6 位数字");
    }
    void anOldErrorGoesWithTheNextDigit()
    {
        QFETCH(Purpose, purpose);
        QFETCH(QByteArray, before);
        QFETCH(QString, error);
        QFETCH(QString, hint);
        Machine m(purpose);
        if (purpose == Purpose::Unlock)
            QVERIFY(m.setPin("7531"));
        // "2468 2469" becomes two entries, each submitted in turn, which leaves the pad just after
        // the failed confirmation.
        for (const QByteArray &entry : before.split(' '))
            QVERIFY(m.enter(entry.constData()));
        QCOMPARE(m.pad.message(), error);
        QVERIFY(m.pad.warning());

        // Erasing is not a new PIN.
        m.pad.erase();
        QCOMPARE(m.pad.message(), error);
        m.pad.press(1);
        QCOMPARE(m.pad.message(), hint);
        QVERIFY(!m.pad.warning());
        QVERIFY(m.pad.acceptsDigits());
        // With the 1 already pressed this makes 1234 for Unlock, which is long enough to submit
        // and differs from 7531, so the same error must come back.
        m.type("234");
        if (purpose == Purpose::Unlock) {
            QVERIFY(m.enter(""));
            QCOMPARE(m.pad.state(), State::Wrong);
            QCOMPARE(m.pad.message(), error);
        }
    }

    void countsDownAWait()
    {
        Machine m(Purpose::Unlock);
        QVERIFY(m.setPin("7531"));
        // Four failures only show Wrong; the fifth, below, starts the 30 second wait.
        for (int i = 0; i < 4; ++i)
            QVERIFY(m.enter("0000"));
        QCOMPARE(m.pad.state(), State::Wrong);

        QVERIFY(m.enter("0000"));
        QCOMPARE(m.pad.state(), State::Delayed);
        QCOMPARE(m.pad.message(), QStringLiteral("请在 30 秒后重试"));
        m.pad.press(7);
        QCOMPARE(m.pad.length(), 0);

        m.clock.advanceMSecs(12'000);
        // The pad is not told that the clock moved, so the check is repeated while events run. 30
        // s less 12 s leaves 18, and the next 18 s end the wait and bring back the entry step.
        QTRY_COMPARE(m.pad.message(), QStringLiteral("请在 18 秒后重试"));
        m.clock.advanceMSecs(18'000);
        QTRY_COMPARE(m.pad.state(), State::EnterCurrent);
        QCOMPARE(m.pad.message(), QString());
        QVERIFY(m.enter("7531"));
        QCOMPARE(m.pad.state(), State::Done);
    }

    void opensIntoAWaitUnderWay()
    {
        Machine m(Purpose::Remove);
        QVERIFY(m.setPin("7531"));
        for (int i = 0; i < 6; ++i) {
            // Moves past any wait first, so that the next try really is checked. This adds nothing
            // until the fifth failure; before the sixth try it adds that failure's 30 s.
            m.clock.advanceMSecs(m.lock.remainingDelay().count());
            QVERIFY(!m.verifies("0000"));
        }
        m.clock.advanceMSecs(15'000);
        // A new pad on the same lock must find the wait, because the lock keeps it and not the
        // pad. The sixth failure starts 60 s, and 15 s have passed, so 45 remain.
        PinPadModel later;
        later.setPinLock(&m.lock);
        later.setPurpose(Purpose::Remove);
        QCOMPARE(later.state(), State::Delayed);
        QCOMPARE(later.message(), QStringLiteral("请在 45 秒后重试"));
        QCOMPARE(later.title(), QStringLiteral("输入当前 PIN"));
    }

    void countdownText_data()
    {
        QTest::addColumn<int>("msecs");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s") << 30'000 << QStringLiteral("请在 30 秒后重试");
        // Rounding down would show 29 here and 0 in the last moment, while the pad still refuses
        // digits.
        QTest::newRow("rounded up") << 29'001 << QStringLiteral("请在 30 秒后重试");
        QTest::newRow("last moment") << 1 << QStringLiteral("请在 1 秒后重试");
        // Parts that are zero are left out: 60 s gives minutes alone, while 90 s gives 1 minute
        // and 30 seconds.
        QTest::newRow("a minute") << 60'000 << QStringLiteral("请在 1 分钟后重试");
        QTest::newRow("minutes and seconds") << 90'000 << QStringLiteral("请在 1 分 30 秒后重试");
        QTest::newRow("an hour") << 3'600'000 << QStringLiteral("请在 1 小时后重试");
    }
    void countdownText()
    {
        QFETCH(int, msecs);
        QTEST(PinPadModel::countdownText(std::chrono::milliseconds(msecs)), "text");
    }

    void changesAfterTheCurrentPin()
    {
        Machine m(Purpose::Change);
        QVERIFY(m.setPin("1111"));
        QSignalSpy finished(&m.pad, &PinPadModel::finished);
        QCOMPARE(m.pad.title(), QStringLiteral("输入当前 PIN"));
        QVERIFY(m.enter("1112"));
        QCOMPARE(m.pad.state(), State::Wrong);

        QVERIFY(m.enter("1111"));
        // The right current PIN only opens the next step; finished must wait for the new PIN to be
        // confirmed, hence the single count below.
        QCOMPARE(m.pad.state(), State::SetNew);
        QCOMPARE(m.pad.title(), QStringLiteral("设置新 PIN"));
        QVERIFY(m.enter("224466"));
        QCOMPARE(m.pad.title(), QStringLiteral("再次输入新 PIN"));
        QVERIFY(m.enter("224466"));
        QCOMPARE(m.pad.state(), State::Done);
        QCOMPARE(finished.count(), 1);
        QVERIFY(m.verifies("224466"));
        QVERIFY(!m.verifies("1111"));
    }

    void removesWithTheCurrentPin()
    {
        Machine m(Purpose::Remove);
        QVERIFY(m.setPin("1111"));
        QVERIFY(m.enter("2222"));
        QCOMPARE(m.pad.state(), State::Wrong);
        // A wrong PIN must leave the stored one in place; the right one clears both the PIN and
        // the app lock setting.
        QVERIFY(m.lock.hasPin());
        QVERIFY(m.enter("1111"));
        QCOMPARE(m.pad.state(), State::Done);
        QVERIFY(!m.lock.hasPin());
        QVERIFY(!m.settings.appLockEnabled());
    }

    void explainsAForgottenPin()
    {
        QCOMPARE(PinPadModel::forgotLabel(), QStringLiteral("忘记 PIN？"));
        const QString text = PinPadModel::forgotText();
        QVERIFY(text.contains(QStringLiteral("清除这台电脑上的 Aurelo 数据")));
        QVERIFY(text.contains(QStringLiteral("重新登录")));

        // A notice with one button, which Escape presses too.
        PinPadModel pad;
        QSignalSpy requested(pad.dialogs(), &DialogQueue::requested);
        // Works on a pad with neither a lock nor a purpose, since the notice needs nothing from
        // them.
        pad.explainForgotten();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(pad.dialogs()->title(), PinPadModel::forgotLabel());
        QCOMPARE(pad.dialogs()->message(), text);
        QCOMPARE(pad.dialogs()->buttons(),
                 (QList<DialogButton>{{QStringLiteral("知道了"), QStringLiteral("cancel")}}));
        // Picks by position in buttons(), so 0 is the single button, and choosing it must close
        // the notice.
        pad.dialogs()->choose(0);
        QVERIFY(!pad.dialogs()->showing());
    }
};

QTEST_GUILESS_MAIN(TestPinPadModel)
#include "tst_pinpadmodel.moc"
