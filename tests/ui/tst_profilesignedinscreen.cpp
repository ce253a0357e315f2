/*
 * Signs in against a scripted fake server, fills the journal, insights and chat, then signs out or
 * tries to delete the account from the profile tab. openSignedIn() must succeed before anything is
 * pressed, and confirm() takes a danger row through its dialog. The tests compare stores with
 * shown texts, since signing out empties some stores while a failed deletion must leave the
 * session and the conversation alone.
 */
#include "support/AccountFrame.h"

#include <QtTest>

// The profile tab signed in, in the real frame: signing out from it empties the insights and the
// conversation and keeps the journal; a failed account deletion says why in its own dialog.
class TestProfileSignedInScreen : public QObject
{
    Q_OBJECT

    static QString text(QQuickItem *item)
    {
        // A missing item reads as an empty string, so a polling comparison can go on until the
        // item appears.
        return item ? item->property("text").toString() : QString();
    }

    // Signed in, two recorded days, an insight and a conversation; the profile tab on show.
    static bool openSignedIn(AccountFrame &f)
    {
        // Sign-in and sample data come before load(), so the frame is built with them already
        // there.
        f.world.signIn();
        f.world.context.mood().upsert({QStringLiteral("2025-06-13"), 6, {}, {}});
        f.world.context.mood().upsert({QStringLiteral("2025-06-14"), 8, QStringLiteral("爬山"), {}});
        f.world.context.insights().setInsight(QStringLiteral("month"),
                                              {{"insight", "本月你常常提到家人。"}, {"source", "ai"}});
        f.world.context.chat().add({QStringLiteral("user"), QStringLiteral("在吗")});
        return f.load() && f.click(QStringLiteral("tabButton-profile")) &&
               QTest::qWaitFor([&] { return f.visible(QStringLiteral("profileScreen")); });
    }

    // Presses a danger row and, in its confirmation, the button at `index`.
    static bool confirm(AccountFrame &f, const QString &row, const QString &title, int index)
    {
        // Waits for the exact title, so the press cannot land on a button of some other dialog. A
        // true result means only that the button was pressed; callers wait for the effect.
        if (!f.click(row) || !QTest::qWaitFor([&] { return f.dialogTitle() == title; }))
            return false;
        QQuickItem *button = f.anywhere(QStringLiteral("appDialogButton-%1").arg(index));
        return f.click(button);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signOutKeepsTheJournal()
    {
        AccountFrame f;
        QVERIFY(openSignedIn(f));
        QCOMPARE(text(f.visible(QStringLiteral("profileAccountTitle"))), QStringLiteral("小美"));
        QCOMPARE(text(f.visible(QStringLiteral("profileAccountHint"))),
                 QStringLiteral("已登录 · 尚未同步"));
        // "立即同步" syncs, and the card says so.
        QVERIFY(f.click(QStringLiteral("profileRow-sync")));
        QTRY_COMPARE(text(f.visible(QStringLiteral("profileAccountHint"))),
                     QStringLiteral("已同步 · 刚刚"));
        // One press must cause exactly one pull, counted after the hint has reported success.
        QCOMPARE(f.world.fake.count("POST", QStringLiteral("/sync/pull")), 1);
        QVERIFY(f.visible(QStringLiteral("profileRow-logout")));
        QVERIFY(f.visible(QStringLiteral("profileRow-deleteAccount")));
        // The signed-in card leads nowhere.
        QVERIFY(f.click(QStringLiteral("profileAccountCard")));
        QCOMPARE(f.router->depth(), 1);

        QVERIFY(confirm(f, QStringLiteral("profileRow-logout"), QStringLiteral("退出登录？"), 1));
        // Only the sign-out is polled for. The insight and the messages must be gone by the time
        // it is seen.
        QTRY_VERIFY(!f.world.context.auth().isAuthed());
        QVERIFY(!f.world.context.insights().insight(QStringLiteral("month")));
        QVERIFY(f.world.context.chat().messages().isEmpty());
        QCOMPARE(f.world.context.mood().entries().size(), 2);
        QTRY_COMPARE(text(f.visible(QStringLiteral("profileAccountTitle"))),
                     QStringLiteral("游客模式 · 点击登录"));
        QVERIFY(!f.visible(QStringLiteral("profileRow-logout")));
        QVERIFY(!f.visible(QStringLiteral("profileRow-deleteAccount")));
        QVERIFY(f.visible(QStringLiteral("profileRow-clearLocal")));
    }

    void failedDeletionShowsItsDialog()
    {
        AccountFrame f;
        QVERIFY(openSignedIn(f));
        // The failure is scripted before the row is pressed, and its message must reach the dialog
        // word for word.
        f.world.fake.script("DELETE", QStringLiteral("/account"),
                            FakeAnswer::failure(503, QStringLiteral("服务暂时不可用")));
        QVERIFY(confirm(f, QStringLiteral("profileRow-deleteAccount"), QStringLiteral("注销账号？"),
                        1));
        QTRY_COMPARE(f.dialogTitle(), QStringLiteral("注销失败"));
        QCOMPARE(text(f.anywhere(QStringLiteral("appDialogMessage"))),
                 QStringLiteral("服务暂时不可用"));
        // The failure dialog has one button. The confirmation's second one may be gone or merely
        // hidden, and either is accepted.
        QVERIFY(!f.anywhere(QStringLiteral("appDialogButton-1")) ||
                !f.anywhere(QStringLiteral("appDialogButton-1"))->isVisible());
        QVERIFY(f.click(f.anywhere(QStringLiteral("appDialogButton-0"))));
        QTRY_VERIFY(f.dialogTitle().isEmpty());
        QVERIFY(f.world.context.auth().isAuthed());
        QCOMPARE(text(f.visible(QStringLiteral("profileAccountTitle"))), QStringLiteral("小美"));
        // The single message added by openSignedIn() is still there.
        QCOMPARE(f.world.context.chat().messages().size(), 1);
    }
};

QTEST_MAIN(TestProfileSignedInScreen)
#include "tst_profilesignedinscreen.moc"
