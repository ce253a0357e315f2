/*
 * Drives a ProfileViewModel as its view would, by activating rows by key and choosing dialog
 * buttons by index, and compares the texts, rows and dialogs it then offers. Each test builds its
 * own world and model, so session, journal and recorded requests start afresh. The service is a
 * fake that scripts, holds and counts requests, so its answer has to be arranged before the row
 * that sends the request is activated. Opening a dialog and signing out take effect at once and
 * are checked directly. Sync and deletion end later in the event loop and are awaited with the
 * QTRY macros.
 */
#include "ui/screens/profile/ProfileViewModel.h"
#include "ui/app/Router.h"
#include "support/AccountTestContext.h"
#include "support/CallsUnderWay.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Keeps the rows' order, so comparing the result checks the order on screen as well as which rows
// are there.
QStringList keysOf(const QList<ProfileLinkRow> &rows)
{
    QStringList keys;
    for (const ProfileLinkRow &row : rows)
        keys.append(row.key);
    return keys;
}

// Joins wording and role, as in "取消/cancel", so one list comparison covers the text, role and
// order of the buttons.
QStringList textsOf(const QList<DialogButton> &buttons)
{
    QStringList texts;
    for (const DialogButton &button : buttons)
        texts.append(button.text + u'/' + button.role);
    return texts;
}

// The profile tab's view-model on a signed-in context with a journal, insights and a
// conversation.
struct Profile
{
    Profile()
    {
        // The model member is already built when this body runs, so the sign-in and the data below
        // reach an existing model.
        world.signIn();
        // Two days, which the sign-out test meets again as "2 天" in the guest hint and as the
        // entries that stay.
        world.context.mood().upsert({QStringLiteral("2025-06-13"), 6, {}, {}});
        world.context.mood().upsert({QStringLiteral("2025-06-14"), 8, QStringLiteral("爬山"), {}});
        world.context.tags().addTag(QStringLiteral("咖啡"));
        // The insight and the two messages belong to the part that signing out clears; they have
        // to be there first for their absence to prove anything.
        world.context.insights().setInsight(QStringLiteral("week"),
                                            {{"insight", "这周你的心情很稳定。"}, {"source", "ai"}});
        world.context.chat().setMessages(
            QList<ChatMessage>{{QStringLiteral("user"), QStringLiteral("你好")},
                               {QStringLiteral("assistant"), QStringLiteral("你好呀")}});
        model.setRouter(&router);
    }

    // Opens the dialog of a danger row and chooses the button at `index`.
    void choose(const QString &row, int index)
    {
        // The dialog is up as soon as activate returns, so the choice can follow directly. The
        // index counts from 0 in button order: for the sign-out and deletion dialogs 0 cancels and
        // 1 goes ahead.
        model.activate(row);
        model.dialogs()->choose(index);
    }

    // Members are built in this order and destroyed in reverse. The model's initialiser reads
    // world.context, so world has to stay above it, and the router outlives the model that was
    // given it.
    AccountTestContext world;
    Router router;
    ProfileViewModel model{{world.context.mood(), world.context.tags(), world.context.settings(),
                            world.context.auth(), world.context.notifications(),
                            world.context.syncSchedule(), world.context.clock()}};
};

} // namespace

// The profile tab signed in: the account card's signed-in form, and the rows that sign out and
// delete the account, with their confirmations and the failure notice.
class TestProfileAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void signedInCard()
    {
        Profile p;
        QCOMPARE(p.model.accountTitle(), QStringLiteral("小美"));
        QCOMPARE(p.model.accountHint(), QStringLiteral("已登录 · 尚未同步"));
        QCOMPARE(p.model.accountGlyph(), QStringLiteral("person-circle"));
        QCOMPARE(p.model.accountGlyphSize(), 22);
        QVERIFY(!p.model.accountOpensSignIn());
        // The order matters to the label checks below, which take "logout" at index 1 and
        // "deleteAccount" at index 2.
        QCOMPARE(keysOf(p.model.dangerRows()),
                 (QStringList{QStringLiteral("clearLocal"), QStringLiteral("logout"),
                              QStringLiteral("deleteAccount")}));
        QCOMPARE(p.model.dangerRows().at(1).label, QStringLiteral("退出登录"));
        QCOMPARE(p.model.dangerRows().at(2).label, QStringLiteral("注销账号"));

        // The card does not respond to presses.
        p.model.activate(QStringLiteral("account"));
        QCOMPARE(p.router.depth(), 1);

        // Signed in, syncing by hand leads the rows.
        QCOMPARE(keysOf(p.model.linkRows()).value(0), QStringLiteral("sync"));
        // at(0) needs a row to exist. The check above reads with value(0), which gives an empty
        // string for an empty list, so it fails and leaves the test before this line.
        QCOMPARE(p.model.linkRows().at(0).label, QStringLiteral("立即同步"));
    }

    // The card tells where the sync stands, and never that it backs up after a failure.
    void syncStateOnTheCard()
    {
        Profile p;
        AccountTestContext &w = p.world;
        // A spy counts only what is emitted after it was made, so it comes before the press.
        QSignalSpy account(&p.model, &ProfileViewModel::accountChanged);
        // Holding the pull keeps the sync unfinished, so the "正在同步…" state lasts long enough to be
        // read.
        w.fake.hold("POST", QStringLiteral("/sync/pull"));
        p.model.activate(QStringLiteral("sync"));
        QCOMPARE(p.model.accountHint(), QStringLiteral("正在同步…"));
        QVERIFY(account.size() >= 1);
        // The request travels through the event loop; it has to have arrived before it is
        // released.
        QTRY_COMPARE(w.fake.count("POST", QStringLiteral("/sync/pull")), 1);
        w.fake.release("POST", QStringLiteral("/sync/pull"));
        QTRY_COMPARE(p.model.accountHint(), QStringLiteral("已同步 · 刚刚"));
        // Not awaited: once the card says "已同步" the push must already have been made.
        QCOMPARE(w.fake.count("POST", QStringLiteral("/sync/push")), 1);

        // Ages are rounded down to whole units: 59 s is still "刚刚", 180 s is 3 minutes, 3599 s is
        // 59 minutes and not yet an hour, 7200 s is 2 hours and 259200 s is 3 days.
        const QList<std::pair<qint64, QString>> ages{
            {59, u"已同步 · 刚刚"_qs},          {3 * 60, u"已同步 · 3 分钟前"_qs},
            {59 * 60 + 59, u"已同步 · 59 分钟前"_qs}, {2 * 3600, u"已同步 · 2 小时前"_qs},
            {3 * 86400, u"已同步 · 3 天前"_qs}};
        // Every age is added to this one instant, so the steps do not add up. No sync runs between
        // them; only the clock moves.
        const QDateTime synced = w.clock.now();
        for (const auto &[seconds, text] : ages) {
            w.clock.set(synced.addSecs(seconds));
            QCOMPARE(p.model.accountHint(), text);
        }

        // No connection: the reason, in few words; no dialog.
        w.fake.script("POST", QStringLiteral("/sync/push"), FakeAnswer::cutOff());
        p.model.activate(QStringLiteral("sync"));
        // Only the push was cut off, yet the card reports the sync as a whole as failed.
        QTRY_COMPARE(p.model.accountHint(), QStringLiteral("同步失败：无法连接服务器"));
        QVERIFY(p.model.dialogs()->title().isEmpty());
        // When the service does answer with an error, its own message becomes the reason after
        // "同步失败：".
        w.fake.script("POST", QStringLiteral("/sync/push"),
                      FakeAnswer::failure(400, QStringLiteral("note 过长")));
        p.model.activate(QStringLiteral("sync"));
        QTRY_COMPARE(p.model.accountHint(), QStringLiteral("同步失败：note 过长"));

        // The next sync that completes clears it.
        w.clock.advanceMSecs(60'000);
        p.model.activate(QStringLiteral("sync"));
        QCOMPARE(p.model.accountHint(), QStringLiteral("正在同步…"));
        // The clock now stands three days and a minute after the first sync, so "刚刚" can only come
        // from a newly recorded time.
        QTRY_COMPARE(p.model.accountHint(), QStringLiteral("已同步 · 刚刚"));
        QVERIFY(!p.model.accountHint().contains(u"备份中"));
    }

    // Uses a bare context instead of Profile, whose account is signed in from the start and has a
    // name. This account is added with an address and a password only, so the address has to serve
    // as title.
    void emailStandsInForAMissingName()
    {
        AccountTestContext world;
        world.fake.addAccount(QStringLiteral("plain@example.com"), QStringLiteral("plain-pass"));
        ProfileViewModel model({world.context.mood(), world.context.tags(),
                                world.context.settings(), world.context.auth(),
                                world.context.notifications(), world.context.syncSchedule(),
                                world.context.clock()});
        // Fixes the guest form first, so that the later title is known to come from the login.
        QCOMPARE(model.accountTitle(), QStringLiteral("游客模式 · 点击登录"));
        QSignalSpy account(&model, &ProfileViewModel::accountChanged);
        // Signing in elsewhere (the sign-in screen) turns the card at once.
        QVERIFY(!QCoro::waitFor(world.context.auth().login(QStringLiteral("plain@example.com"),
                                                           QStringLiteral("plain-pass"))));
        // waitFor returns only when the login has finished, so signal and title are checked
        // without more waiting.
        QVERIFY(account.size() >= 1);
        QCOMPARE(model.accountTitle(), QStringLiteral("plain@example.com"));
        QVERIFY(!model.accountOpensSignIn());
        QCOMPARE(model.dangerRows().size(), 3);
    }

    void logoutConfirmation()
    {
        Profile p;
        p.model.activate(QStringLiteral("logout"));
        QCOMPARE(p.model.dialogs()->title(), QStringLiteral("退出登录？"));
        QCOMPARE(p.model.dialogs()->message(),
                 QStringLiteral("本机数据会保留，重新登录可继续同步。"));
        // This order is what the indexes 0 and 1 chosen below rely on.
        QCOMPARE(textsOf(p.model.dialogs()->buttons()),
                 (QStringList{QStringLiteral("取消/cancel"), QStringLiteral("退出/destructive")}));

        // "取消" changes nothing.
        p.model.dialogs()->choose(0);
        // An empty title means that no dialog is showing.
        QVERIFY(p.model.dialogs()->title().isEmpty());
        QVERIFY(p.world.context.auth().isAuthed());

        // "退出": signed out; the journal and tags stay, insights and the conversation go.
        p.choose(QStringLiteral("logout"), 1);
        // Checked without waiting: the session ends here at once and does not depend on the
        // service's answer to the logout request, which is awaited further down.
        QVERIFY(!p.world.context.auth().isAuthed());
        QCOMPARE(p.world.context.mood().entries().size(), 2);
        QCOMPARE(p.world.context.tags().customTags().size(), 1);
        QVERIFY(!p.world.context.insights().insight(QStringLiteral("week")));
        QVERIFY(p.world.context.chat().messages().isEmpty());
        QCOMPARE(p.model.accountTitle(), QStringLiteral("游客模式 · 点击登录"));
        QCOMPARE(p.model.accountHint(),
                 QStringLiteral("已在本机记录 2 天。登录后云端备份、多设备同步。"));
        QCOMPARE(keysOf(p.model.dangerRows()), QStringList{QStringLiteral("clearLocal")});
        // Signing out tells the service, and nothing else.
        QTRY_COMPARE(callsUnderWay(p.world.network), 0);
        // The list covers the whole test, so a single entry also shows that the cancelled dialog
        // sent nothing and that signing out started no sync.
        QCOMPARE(p.world.fake.requests().size(), 1);
        QCOMPARE(p.world.fake.requests().constFirst().path, u"/auth/logout"_qs);
    }

    void deleteAccountConfirmationAndSuccess()
    {
        Profile p;
        // Read now, because the session and its token are gone once the deletion has succeeded.
        const QString token = p.world.context.auth().token().value_or(QString());
        p.model.activate(QStringLiteral("deleteAccount"));
        QCOMPARE(p.model.dialogs()->title(), QStringLiteral("注销账号？"));
        QCOMPARE(p.model.dialogs()->message(),
                 QStringLiteral("将永久删除你的账号和全部云端数据，不可恢复。"));
        QCOMPARE(
            textsOf(p.model.dialogs()->buttons()),
            (QStringList{QStringLiteral("取消/cancel"), QStringLiteral("永久注销/destructive")}));
        p.model.dialogs()->choose(0);
        // A request that has started but not yet reached the fake would be missing from
        // requests(), so calls under way are checked too.
        QCOMPARE(callsUnderWay(p.world.network), 0);
        QVERIFY(p.world.fake.requests().isEmpty());

        p.choose(QStringLiteral("deleteAccount"), 1);
        // Unlike signing out, deletion ends the session only after the service has answered, hence
        // the wait.
        QTRY_VERIFY(!p.world.context.auth().isAuthed());
        QCOMPARE(p.world.fake.count("DELETE", QStringLiteral("/account")), 1);
        QCOMPARE(p.world.fake.requests("DELETE", QStringLiteral("/account")).at(0).bearer(), token);
        QVERIFY(p.model.dialogs()->title().isEmpty());
        QCOMPARE(p.model.accountTitle(), QStringLiteral("游客模式 · 点击登录"));
        // Deletion removes the cloud data; the journal on this device keeps its two days.
        QCOMPARE(p.world.context.mood().entries().size(), 2);
        QVERIFY(p.world.context.chat().messages().isEmpty());
    }

    void deleteAccountFailureShowsTheServiceMessage_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        // An answered failure shows the service's text unchanged.
        QTest::newRow("service error") << FakeAnswer::failure(500, QStringLiteral("服务器开小差了"))
                                       << QStringLiteral("服务器开小差了");
        // Without an answer the program supplies its own text, longer than the one on the sync
        // card.
        QTest::newRow("no connection") << FakeAnswer::cutOff()
                                       << QStringLiteral("无法连接服务器，请检查后端是否启动");
    }
    void deleteAccountFailureShowsTheServiceMessage()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        Profile p;
        p.world.fake.script("DELETE", QStringLiteral("/account"), answer);
        // Made before the row is pressed, so that it counts the confirmation as well as the later
        // notice.
        QSignalSpy requested(p.model.dialogs(), &DialogQueue::requested);
        p.choose(QStringLiteral("deleteAccount"), 1);
        QTRY_COMPARE(p.model.dialogs()->title(), QStringLiteral("注销失败"));
        QCOMPARE(requested.size(), 2); // the confirmation, then the notice
        QCOMPARE(p.model.dialogs()->message(), message);
        QCOMPARE(textsOf(p.model.dialogs()->buttons()), QStringList{QStringLiteral("好/cancel")});
        // The session is as it was.
        QVERIFY(p.world.context.auth().isAuthed());
        QCOMPARE(p.model.accountTitle(), QStringLiteral("小美"));
        // The conversation is cleared only when the deletion succeeds, so both messages are still
        // here.
        QCOMPARE(p.world.context.chat().messages().size(), 2);
        p.model.dialogs()->choose(0);
        QVERIFY(p.model.dialogs()->title().isEmpty());
        QVERIFY(p.world.context.auth().isAuthed());
    }

    // While a deletion waits for the service the row asks nothing more.
    void oneDeletionAtATime()
    {
        Profile p;
        // The held answer keeps the deletion pending while the row is pressed again.
        p.world.fake.hold("DELETE", QStringLiteral("/account"));
        p.choose(QStringLiteral("deleteAccount"), 1);
        QTRY_COMPARE(p.world.fake.count("DELETE", QStringLiteral("/account")), 1);
        p.model.activate(QStringLiteral("deleteAccount"));
        QVERIFY(p.model.dialogs()->title().isEmpty());
        p.world.fake.release("DELETE", QStringLiteral("/account"));
        QTRY_VERIFY(!p.world.context.auth().isAuthed());
        // Counted again after the end, so a second request put off until the first was answered
        // would show as 2.
        QCOMPARE(p.world.fake.count("DELETE", QStringLiteral("/account")), 1);
    }
};

// The .moc file included below holds the meta-object code of the Q_OBJECT class in this source
// file; the test does not link without it.
QTEST_MAIN(TestProfileAccount)
#include "tst_profileaccount.moc"
