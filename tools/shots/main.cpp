// aurelo-shots FOLDER: one PNG per screen and widget state, rendered offscreen at the window's
// size on fixed data and a fixed clock. A new state is one line in shots() below.
#include "ShotRenderer.h"
#include "ShotWorld.h"
#include "base/Clock.h"
#include "desktop/PinLock.h"
#include "journal/DateKeys.h"
#include "program/AppContext.h"
#include "textsafety/TextSafety.h"
#include "ui/app/AppFonts.h"
#include "ui/screens/pdfreport/PdfReport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <vector>

// Builds a list of named window states and renders them as PNG files into the folder given on the
// command line. The helpers at the top return closures that click, type, focus or navigate in an
// open window. The shot lists combine these through steps() and the Shot builders, so no window is
// touched while a list is being built. main() then prepares a new ShotWorld per shot in a fixed
// order: sign-in, scripted answers, data, failing writes, and last the render with the shot's
// setup. One PDF report is drawn at the end, and the exit code tells whether anything failed.
Q_IMPORT_QML_PLUGIN(AureloPlugin)

namespace {

// Presses the tab in the tab bar, or in the rail of a wide window.
Shot::Setup pressTab(const char *route)
{
    // The rail button is tried when the click on the tab bar's button returns false, so one helper
    // serves narrow and wide windows. For "chat" the names tried are tabButton-chat, then
    // railButton-chat. The route is copied into the closure, because the setup runs long after
    // pressTab() has returned.
    return [route = QString::fromUtf8(route)](const ShotWindow &shot) {
        return shot.click(u"tabButton-" + route) || shot.click(u"railButton-" + route);
    };
}

// Navigates through the scene's router object instead of clicking a way to the screen, so a shot
// does not depend on the buttons of other screens. The path may carry a query, as in
// "/report?year=2024".
Shot::Setup push(const char *path)
{
    return [path = QString::fromUtf8(path)](const ShotWindow &shot) {
        QObject *router = shot.object(QStringLiteral("router"));
        // The result says that the router was found and the call could be made, not that the path
        // led to a screen. The router's push must be invokable with a QString, or this returns
        // false.
        return router && QMetaObject::invokeMethod(router, "push", Q_ARG(QString, path));
    };
}

// The mood is pasted between the quotes of a QML string, so it has to be a plain word without
// quotes or backslashes. mascot("sad") ends in: mood: "sad" }.
QByteArray mascot(const char *mood)
{
    return QByteArrayLiteral("SunMascot { anchors.centerIn: parent; width: 200; height: 200;"
                             " size: 200; mood: \"") +
           mood + "\" }";
}

// `states` is pasted as QML source after the title, so it takes whole bindings such as "loading:
// true", several of them parted by semicolons, or "" for the plain button. The width of 382 is the
// 430 wide scene less a margin of 24 on both sides.
QByteArray button(const char *states)
{
    return QByteArrayLiteral("PrimaryButton { anchors.centerIn: parent; width: 382;"
                             " title: \"保存\"; ") +
           states + " }";
}

// Stops with false at the first click that fails, and with `times` at 0 returns true without
// clicking. It adds no wait between the clicks, so a target that appears as a result of an earlier
// click belongs in a separate entry of steps().
Shot::Setup clickTimes(const char *objectName, int times)
{
    return [name = QString::fromUtf8(objectName), times](const ShotWindow &shot) {
        for (int i = 0; i < times; ++i) {
            if (!shot.click(name))
                return false;
        }
        return true;
    };
}

// Invokes a method without arguments on a named object, for things with no button to press, such
// as opening a bare DateTimeInput. `method` is kept as a pointer, not copied, so pass a string
// literal that outlives the shot list.
Shot::Setup call(const char *objectName, const char *method)
{
    return [name = QString::fromUtf8(objectName), method](const ShotWindow &shot) {
        QObject *object = shot.object(name);
        return object && QMetaObject::invokeMethod(object, method);
    };
}

// Puts `text` into a text field, as if typed.
Shot::Setup typeText(const char *objectName, const char *text)
{
    // Sets the field's text property directly, so no key events are sent and the field needs no
    // focus. Handlers bound to key presses do not run; use typeKeys() where they matter.
    return [name = QString::fromUtf8(objectName),
            text = QString::fromUtf8(text)](const ShotWindow &shot) {
        QObject *field = shot.object(name);
        // setProperty returns false when the object declares no `text` property, so a name that
        // leads to the wrong kind of object is reported and not passed over.
        return field && field->setProperty("text", text);
    };
}

// Types on the keyboard, "\n" for Enter, giving each Enter time for a PIN check to answer.
Shot::Setup typeKeys(const char *keys)
{
    // The keys go to the window, which hands them to whatever has the focus, so the PIN pad or
    // sheet must already be open and focused. Stay with ASCII: toLatin1() turns a character
    // outside Latin-1 into 0, which is no usable key.
    return [keys = QString::fromUtf8(keys)](const ShotWindow &shot) {
        for (const QChar key : keys) {
            if (key == u'\n')
                QTest::keyClick(&shot.window(), Qt::Key_Return);
            else
                QTest::keyClick(&shot.window(), key.toLatin1());
            // The waits add up per character: "1234\n4321\n" takes at least 8 × 20 + 2 × 500 =
            // 1160 ms. The long wait comes after Enter, so the digits that follow are typed once
            // the check has had time to finish.
            ShotWindow::settle(key == u'\n' ? 500 : 20);
        }
        return true;
    };
}

// Presses the keys in turn on whatever has the keyboard focus, as a user would.
Shot::Setup keys(std::vector<Qt::Key> presses)
{
    // Takes key codes where typeKeys() takes text, which makes arrows and Tab possible. The short
    // pause after a key lets the focus or selection move before the next one: Left, Left, Up in
    // the open calendar depends on each press starting from where the last one ended.
    return [presses = std::move(presses)](const ShotWindow &shot) {
        for (const Qt::Key key : presses) {
            QTest::keyClick(&shot.window(), key);
            ShotWindow::settle(20);
        }
        return true;
    };
}

// The app lock is on with the PIN 2468.
void pinLocked(AppContext &context)
{
    // setPin is a coroutine. waitFor runs the event loop until it has finished, so the PIN is
    // stored before the window opens; without the wait, the window could open on an app that is
    // not locked yet.
    QCoro::waitFor(context.pinLock().setPin(PinDigits::fromText(u"2468")));
}

// The same, after five wrong PINs a moment ago.
void pinDelayed(AppContext &context)
{
    pinLocked(context);
    // The failure count and the time are written straight into the settings, so no wrong PIN has
    // to be typed and checked. The time is taken from the shot's own fixed clock, not from the
    // computer's, and lies firstDelay seconds after it, so the wait on screen does not depend on
    // when the program runs.
    context.settings().setPinFailures(PinLock::freeTries,
                                      context.clock().now().addSecs(PinLock::firstDelay.count()));
}

// The lock on a stored PIN it cannot check: the cost written there is absurd.
void pinUnusable(AppContext &context)
{
    // Writes the settings directly and does not go through PinLock::setPin, which takes digits and
    // could not be given a ready-made hash.
    context.settings().setPinHash(
        QStringLiteral("$argon2id$v=19$m=4194304,t=4294967295,p=1$AobtAoc9lZF9GDchO09FCA"
                       "$sWQGL0pgJoWi+SJsuIdznZOLrkcnn7USxh3ZoJC6loY"));
    // The lock has to be switched on by hand here, since setPin was not used; a stored hash and an
    // enabled lock are two separate settings.
    context.settings().setAppLockEnabled(true);
}

// For shots whose window has this size through sized(). wide() below differs: it resizes a window
// that is already open.
constexpr QSize kDesktop(1280, 800);

// Runs the setups in turn, each given time to settle, then waits out 300 ms fades.
// The keyboard's focus on the item of that objectName, as Tab leaves it.
Shot::Setup focusOn(const char *objectName)
{
    // Goes through item() and not object(), because forceActiveFocus belongs to QQuickItem. It
    // returns false when no item has the name, for instance because its screen has not loaded yet,
    // so put it after the navigation in steps().
    return [name = QString::fromUtf8(objectName)](const ShotWindow &shot) {
        QQuickItem *item = shot.item(name);
        if (!item)
            return false;
        // forceActiveFocus also activates the focus scopes around the item, which setting `focus`
        // alone would not do. The reason matters too: Qt Quick Controls derive visualFocus from
        // it, and a mouse reason would give focus without the keyboard's mark.
        item->forceActiveFocus(Qt::TabFocusReason);
        return true;
    };
}

// Chains setups into one. Three setups take at least 3 × 100 + 400 = 700 ms on top of their own
// waits, and the first that returns false ends the chain at once. Entries must not be empty
// functions, since calling an empty std::function throws. A single setup is wrapped too where the
// screen needs time before the picture, as with pages that wait for an answer of the service.
Shot::Setup steps(std::vector<Shot::Setup> setups)
{
    return [setups = std::move(setups)](const ShotWindow &shot) {
        for (const Shot::Setup &setup : setups) {
            if (!setup(shot))
                return false;
            // Gives the loaders and bindings started by this setup time to create the items that
            // the next one looks up by name.
            ShotWindow::settle(100);
        }
        ShotWindow::settle(400);
        return true;
    };
}

// The same shot in a wide 1280 × 800 window, named wide-<name>.
Shot wide(Shot shot)
{
    // The prefix keeps the file apart from that of the narrow shot: "care" becomes "wide-care".
    // Two shots with the same name would write to the same file.
    shot.name = u"wide-" + shot.name;
    // The old setup is moved into the new closure, which resizes first and then runs it. The order
    // matters for pressTab(), which has to find the buttons of the layout that the wide window
    // shows.
    shot.setup = [setup = std::move(shot.setup)](const ShotWindow &window) {
        window.window().resize(1280, 800);
        ShotWindow::settle(100);
        // A shot made without a setup holds an empty function, which counts as success here
        // instead of being called.
        return !setup || setup(window);
    };
    return shot;
}

// Holds a row down for part of its hold time and shoots it still held.
Shot::Setup holdPartly(const char *objectName)
{
    // The button stays down on purpose, so this must be the last thing a setup does. The 120 ms
    // have to stay below the row's hold time; the delete dialog shot waits 500 ms to get past it.
    return [name = QString::fromUtf8(objectName)](const ShotWindow &shot) {
        QQuickItem *row = shot.item(name);
        if (!row)
            return false;
        // QTest takes positions in window coordinates, while the row's rectangle is in its own, so
        // the centre is mapped to the scene first.
        const QPoint at = row->mapToScene(row->boundingRect().center()).toPoint();
        QTest::mousePress(&shot.window(), Qt::LeftButton, {}, at);
        ShotWindow::settle(120);
        return true;
    };
}

// Presses one of the numbers of the care screen's hotline sentence.
Shot::Setup pressHotlineNumber(const char *number)
{
    // Emits the text's linkActivated signal itself, with the number as the link. The place of the
    // number inside the wrapped sentence need not be known, so a change of wording or width does
    // not move the target.
    return [number = QString::fromUtf8(number)](const ShotWindow &shot) {
        QObject *text = shot.object(QStringLiteral("careHotlineText"));
        return text && QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, number));
    };
}

// The service holds a conversation of `turns` messages, the user speaking first.
Shot::Script chatHistory(int turns)
{
    // Answers the history request with `turns` messages built when the script runs. Six turns show
    // the lines below once; forty repeat them.
    return [turns](FakeService &service) {
        static const char *const lines[] = {
            "今天开会的时候被当众批评了，感觉很丢脸。",
            "被当众批评确实会让人很难受，那一刻你一定很想找个地方躲起来吧。"
            "愿意说说发生了什么吗？",
            "方案里有个数据算错了，其实我前一天加班到很晚才赶出来。",
            "熬夜赶出来的东西被挑出错，委屈和累一起涌上来，这很正常。"
            "一个数据的错误，并不代表你整个人不够好。",
            "嗯，谢谢你，好像好受一点了。",
            "我一直在这儿。今晚早点休息，明天的你会更有力气面对它。",
        };
        OrderedJson messages = OrderedJson::array();
        for (int i = 0; i < turns; ++i)
            messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"},
                                {"content", lines[i % std::size(lines)]}});
        // The path must be the one the chat screen requests, and the list must sit under
        // "messages".
        service.setAnswer("GET", QStringLiteral("/chat/history"),
                          FakeAnswer::ok({{"messages", std::move(messages)}}));
    };
}

// The sea of the bottle shots: one bottle with a few comments, and notifications of a like and
// of comments on the user's own bottles.
void bottleSea(FakeService &service)
{
    // The id is used again in the path of the comments below. The two must agree, or the comments
    // of this bottle would be asked for at a path that has no answer here.
    const OrderedJson bottle = {
        {"id", "b-42"},
        {"content", "今天在地铁上看到一个小朋友把座位让给了老奶奶，突然觉得这个世界还是很温柔的。"
                    "希望捡到这个瓶子的你，今天也被温柔以待。"},
        {"likeCount", 12}};
    const OrderedJson comments = {
        {{"id", "c1"}, {"content", "看完心里暖暖的，谢谢你"}},
        {{"id", "c2"}, {"content", "我今天也遇到了一件小事，被陌生人帮忙捡起了掉在地上的耳机。"}},
        {{"id", "c3"}, {"content", "抱抱～"}}};
    // The likes have an empty preview and the comments have text, with one long enough to show how
    // the row deals with it.
    const OrderedJson notifications = {
        {{"id", "n1"}, {"type", "like"}, {"preview", ""}},
        {{"id", "n2"}, {"type", "comment"}, {"preview", "你说得对，慢慢来就好"}},
        {{"id", "n3"}, {"type", "like"}, {"preview", ""}},
        {{"id", "n4"},
         {"type", "comment"},
         {"preview", "同感！我也常常觉得一个人扛着所有事情很累，但是看到你的瓶子觉得好多了"}}};
    // "message" accompanies the bottle and is empty when there is one; the empty-sea shot turns
    // this round, with a null bottle and a message.
    service.setAnswer("GET", QStringLiteral("/bottles/random"),
                      FakeAnswer::ok({{"bottle", bottle}, {"message", ""}}));
    service.setAnswer("GET", QStringLiteral("/bottles/b-42/comments"),
                      FakeAnswer::ok({{"comments", comments}}));
    service.setAnswer("GET", QStringLiteral("/notifications"),
                      FakeAnswer::ok({{"notifications", notifications}}));
}

// What the service answers to a text about suicide or self-harm that it holds: its notice, then
// the crisis paragraph.
FakeAnswer heldInCrisis(const char *notice, bool withCrisisMember)
{
    // The crisis paragraph comes from the program's own textsafety code, so the answer follows
    // that text when it changes and no copy has to be kept up to date here.
    const std::string words = std::string(notice) + textsafety::crisisResources();
    OrderedJson answer = {{"message", words}, {"held", true}};
    // The member is left out when not wanted, not sent as false. The held comment's shot goes
    // without it and the held bottle's shot has it, so both forms of answer are shown.
    if (withCrisisMember)
        answer["crisis"] = true;
    return FakeAnswer::ok(std::move(answer));
}

// Calls `method` with `args` on the profile model's sheet `sheet` ("fileSheet", "importSheet"),
// as the sheet would be opened on a fixed folder or file of the tests' data.
Shot::Setup onProfileSheet(const char *sheet, const char *method, QStringList args)
{
    // `sheet` and `method` are captured as pointers and must be string literals; `args` is copied.
    // The path to the sheet is profileScreen, then profileModel beneath it, then the property
    // named `sheet`, and a gap at one of these steps returns false.
    return [sheet, method, args](const ShotWindow &shot) {
        // The view-model is a plain object inside the screen, not an item of the window's tree.
        QObject *screen = shot.object(QStringLiteral("profileScreen"));
        QObject *profile = screen ? screen->findChild<QObject *>(QStringLiteral("profileModel"))
                                  : nullptr;
        // property() gives an invalid variant for an unknown name, and the cast turns that into a
        // null pointer, which the check below catches.
        QObject *model = profile ? qvariant_cast<QObject *>(profile->property(sheet)) : nullptr;
        if (!model)
            return false;
        // Q_ARG lists are fixed at compile time, so the number of arguments picks the call:
        // openForSave takes a folder and a file name, while load and openForImport take one path.
        // A list of another length goes to the one-argument call with its first entry, or with an
        // empty string if it has none.
        if (args.size() == 2)
            return QMetaObject::invokeMethod(model, method, Q_ARG(QString, args.at(0)),
                                             Q_ARG(QString, args.at(1)));
        return QMetaObject::invokeMethod(model, method, Q_ARG(QString, args.value(0)));
    };
}

// AURELO_TEST_DATA is a string literal defined by the build, joined with the slash at compile
// time. testData("import/aurelo.csv") gives that file beneath the test data folder.
QString testData(const char *name)
{
    return QStringLiteral(AURELO_TEST_DATA "/") + QString::fromUtf8(name);
}

// Declared early because importShot() names it before its definition.
void profileData(AppContext &context);

// Loads the file straight into the import sheet, skipping the file chooser. The journal already
// holds the days of profileData, so the sheet has recorded days to set the file against.
Shot importShot(const char *name, const char *file)
{
    return withData(frameShot(name, steps({pressTab("profile"),
                                           onProfileSheet("importSheet", "load",
                                                          {testData(file)})})),
                    profileData);
}

// Signed out, twelve recorded days, the reminder on at 07:30.
void profileData(AppContext &context)
{
    // The scores run through 4 to 9: day 1 gives 4 + 1 = 5, day 5 gives 9, and days 6 and 12 give
    // 4. Other shots rely on these dates, such as history-hold, which presses the row of 12 June.
    for (int day = 1; day <= 12; ++day) {
        // The keys are ISO dates, so the day is padded to two digits: day 1 becomes 2025-06-01,
        // not 2025-06-1.
        const QString date = QStringLiteral("2025-06-%1").arg(day, 2, 10, QLatin1Char('0'));
        context.mood().upsert({date, 4 + day % 6, QString(), {}});
    }
    context.settings().setReminderTime(7, 30);
    context.settings().setReminderEnabled(true);
}

// The pages are built anew for each shot and start at the first, so page 2 needs one click on
// onboardingNext and page 3 needs two.
QByteArray onboarding()
{
    return QByteArrayLiteral("OnboardingPages { anchors.fill: parent;"
                             " gateModel: OnboardingGateModel { settings: SettingsStore } }");
}

// This is a JavaScript array literal for pasting into QML, not JSON: the member names carry no
// quotes. The ids p_work and p_sleep are the ones the tag picker shot selects, so they have to
// stay in the list.
const QByteArray kPresetTags =
    R"([{id:"p_work",name:"工作"},{id:"p_study",name:"学习"},{id:"p_overtime",name:"加班"},)"
    R"({id:"p_family",name:"家人"},{id:"p_friend",name:"朋友"},{id:"p_social",name:"社交"},)"
    R"({id:"p_alone",name:"独处"},{id:"p_sleep",name:"睡眠"},{id:"p_sport",name:"运动"},)"
    R"({id:"p_food",name:"饮食"},{id:"p_rest",name:"休息"},{id:"p_fun",name:"娱乐"},)"
    R"({id:"p_weather",name:"天气"},{id:"p_stress",name:"压力"},{id:"p_achieve",name:"成就"},)"
    R"({id:"p_lonely",name:"孤独"}])";

// Months count from 0 in a JavaScript Date, so 5 is June and the value is 15 June 2025, 21:00. The
// latest date allowed is the same day, so the open calendar also shows days after it that lie
// beyond the maximum. The object name "input" is what call() looks up to open it.
QByteArray dateTimeInput(const char *mode)
{
    return QByteArrayLiteral(
               "DateTimeInput { objectName: \"input\"; x: 24; y: 120; width: 382;"
               " value: new Date(2025, 5, 15, 21, 0); maximumDate: new Date(2025, 5, 15);"
               " mode: \"") +
           mode + "\" }";
}

// Ninety demo days, with a very good and a very bad one among them that carry notes.
void analysisData(AppContext &context)
{
    // The demo days go in first, so the two days written below stand as given, whatever the demo
    // put on those dates.
    context.mood().seedDemo();
    context.mood().upsert({QStringLiteral("2025-06-13"),
                           9,
                           QStringLiteral("和朋友去海边，风很大，但是特别开心。"),
                           {QStringLiteral("p_friend")}});
    // 20 May lies 26 days before the shots' day, so it falls in the ninety days of the PDF report
    // but not in June's month.
    context.mood().upsert({QStringLiteral("2025-05-20"),
                           2,
                           QStringLiteral("加班到很晚，什么都不想做。"),
                           {QStringLiteral("p_overtime")}});
}

// The demo days, and a few days of the year before for paging back to it.
void twoYearsData(AppContext &context)
{
    analysisData(context);
    // One day a week for forty weeks: from 20 February 2024 to 39 × 7 = 273 days later, 19
    // November 2024. They stay inside 2024, so that year has its own figures and 2025 is left as
    // analysisData wrote it.
    for (int i = 0; i < 40; ++i) {
        const QDate day = QDate(2024, 2, 20).addDays(i * 7);
        // Multiplying by 5 before taking the rest by 8 reaches every score from 3 to 10 in a mixed
        // order: 3, 8, 5, 10 for the first four weeks.
        context.mood().upsert({day.toString(Qt::ISODate), 3 + (i * 5) % 8, {}, {}});
    }
}

// Four months of days to search: running in Chinese and in Latin letters (full-width too), a
// tag, and notes long enough that a match sits beyond the first line.
void historySearchData(AppContext &context)
{
    // The search shots depend on these words. "跑步" is in the first note and near the end of the
    // fourth, and "run" is in the third and, in full-width capitals, in the sixth. "运动" is in none
    // of them, so it can match through the tag alone, and "潜水" must stay absent for the empty
    // result.
    const char *const notes[] = {
        "早上跑步五公里，出了一身汗，整个人都醒了。",
        "和朋友一起吃了火锅，聊到很晚。",
        "Morning run by the river, cold but clear.",
        "开了一整天的会，回家路上听了一会儿雨声，心情慢慢平静下来，晚饭后又去跑步了。",
        "有点累，想早点睡。",
        "周末的ＲＵＮ活动，认识了几个新朋友。",
        "下午下起了大雨，窝在家里看了一部老电影。",
    };
    const int scores[] = {8, 7, 6, 7, 4, 9, 5};
    const QDate last(2025, 6, 15);
    // Every third day back from 15 June 2025; the last is 3 × 39 = 117 days earlier, 18 February,
    // which spreads the matches over several months.
    for (int i = 0; i < 40; ++i) {
        QStringList tags;
        // Tags i = 1, 6, 11 and so on up to 36, eight days in all. Since the notes repeat every 7
        // and the tags every 5, the tag falls on different notes.
        if (i % 5 == 1)
            tags.append(QStringLiteral("p_sport"));
        // Odd entries score one point less, which keeps the values between 3 and 9: i = 1 gives
        // scores[3] − 1 = 6, i = 4 gives scores[5] = 9.
        context.mood().upsert({DateKeys::toKey(last.addDays(-3 * i)), scores[(i * 3) % 7] - i % 2,
                               QString::fromUtf8(notes[i % 7]), tags});
    }
}

// Scrolls a Flickable to the end of its content.
Shot::Setup scrollFlickableToEnd(const char *objectName)
{
    return [name = QString::fromUtf8(objectName)](const ShotWindow &shot) {
        QObject *flickable = shot.object(name);
        if (!flickable)
            return false;
        // The end is where the last screenful begins: content 1500 high in a view of 800 gives
        // 700. Both heights are read when the setup runs, so the page must be laid out by then,
        // which the pause after the navigation in steps() allows for.
        const qreal end =
            flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
        // Content shorter than the view would give a negative position, so 0 is the least. Setting
        // contentY moves the view at once, without a flick to wait for.
        return flickable->setProperty("contentY", std::max<qreal>(0, end));
    };
}

// The month's insight as the service writes it, for the insight card's shots.
OrderedJson monthInsight()
{
    // Serves both as the service's answer and, with its source changed, as a summary stored
    // beforehand. The time is in UTC: 00:48 is 08:48 in Shanghai, shortly before the shots' 09:30,
    // so the insight is not dated in the future.
    return {{"insight", "这个月你记录了 15 天，整体心情平稳偏好。和朋友见面、运动的日子"
                        "分数明显更高，加班的日子容易低落。试着每周留一个晚上给自己，"
                        "做点让你放松的事。"},
            {"source", "ai"},
            {"generatedAt", "2025-06-15T00:48:00.000Z"},
            {"periodLabel", "2025年6月"},
            {"recordedDays", 15}};
}

// Every tab and stack screen, sheet and dialog once, for the desktop sizes below.
std::vector<Shot> desktopScreens()
{
    // Captures nothing and is copied into the two shots that use it, so a change here shows in
    // both today-recorded and record-edit.
    const auto todayRecorded = [](AppContext &c) {
        c.mood().upsert({QStringLiteral("2025-06-15"),
                         8,
                         QStringLiteral("和朋友去爬山，累但很开心。山顶的风很舒服。"),
                         {QStringLiteral("p_friend"), QStringLiteral("p_sport")}});
        // Gives the scores 5, 6 and 7 for 12, 13 and 14 June, so together with today's 8 there are
        // four days in a row.
        for (const int day : {12, 13, 14})
            c.mood().upsert({QStringLiteral("2025-06-%1").arg(day), 5 + day % 3, {}, {}});
    };
    // Several names here also occur in shots(). That does no harm, because desktopShots() puts a
    // prefix before them, but within this list a name may occur once only.
    return {
        withData(frameShot("onboarding"), [](AppContext &c) { c.settings().setOnboarded(false); }),
        frameShot("today-empty"),
        withData(frameShot("today-recorded"), todayRecorded),
        withData(frameShot("analysis-week",
                           steps({pressTab("analysis"), clickTimes("periodSegment-week", 1)})),
                 analysisData),
        withData(frameShot("analysis-month", pressTab("analysis")), analysisData),
        withData(frameShot("analysis-year",
                           steps({pressTab("analysis"), clickTimes("periodSegment-year", 1)})),
                 analysisData),
        frameShot("analysis-empty", pressTab("analysis")),
        frameShot("chat-signed-out", steps({pressTab("chat")})),
        signedIn(frameShot("chat-conversation", steps({pressTab("chat")})), chatHistory(6)),
        frameShot("history-empty", pressTab("history")),
        withData(frameShot("history", pressTab("history")), analysisData),
        withData(frameShot("profile", steps({pressTab("profile")})), profileData),
        withData(signedIn(frameShot("profile-signed-in", steps({pressTab("profile")}))),
                 profileData),
        withData(frameShot("profile-time-sheet",
                           steps({pressTab("profile"), clickTimes("profileReminderTime", 1)})),
                 profileData),
        withData(frameShot("profile-clear-dialog",
                           steps({pressTab("profile"), clickTimes("profileRow-clearLocal", 1)})),
                 profileData),
        withData(
            frameShot("profile-save-sheet",
                      steps({pressTab("profile"),
                             onProfileSheet("fileSheet", "openForSave",
                                            {testData("import"),
                                             QStringLiteral("aurelo-export-2025-06-15.json")})})),
            profileData),
        importShot("profile-import-csv", "import/aurelo.csv"),
        frameShot("pin-setup", steps({pressTab("profile"), clickTimes("profileAppLockSwitch", 1),
                                      typeKeys("12")})),
        withData(frameShot("lock-pin-pad", typeKeys("13")), pinLocked),
        frameShot("record-empty", push("/record")),
        withData(frameShot("record-edit", push("/record")), todayRecorded),
        frameShot("record-date-open", steps({push("/record"), clickTimes("recordDateButton", 1)})),
        frameShot("auth-login", push("/auth")),
        frameShot("auth-reset", steps({push("/auth"), clickTimes("authForgot", 1)})),
        frameShot("care", push("/care")),
        frameShot("about", push("/about")),
        frameShot("tags", push("/tags")),
        withData(frameShot("report", push("/report")), analysisData),
        frameShot("bottles-signed-out", push("/bottles")),
        signedIn(frameShot("bottles-bottle", steps({push("/bottles")})), bottleSea),
        signedIn(frameShot("bottles-comments",
                           steps({push("/bottles"), clickTimes("bottleComments", 1)})),
                 bottleSea),
    };
}

// The desktop screens at 1280 × 800 and 1920 × 1080, named desktop-1280-<name> and so on.
std::vector<Shot> desktopShots()
{
    std::vector<Shot> shots;
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        // The list is built again for each size, so the copies can be renamed and moved from
        // without touching the other size's shots.
        for (Shot shot : desktopScreens()) {
            // Only the width goes into the name, so two sizes of equal width would overwrite each
            // other's files. "care" becomes desktop-1280-care and desktop-1920-care.
            shot.name = QStringLiteral("desktop-%1-").arg(size.width()) + shot.name;
            shots.push_back(sized(std::move(shot), size));
        }
    }
    return shots;
}

std::vector<Shot> shots()
{
    // The order here is the order of rendering. A name is both the file's name and what
    // AURELO_SHOTS is matched against, so related shots share a beginning: AURELO_SHOTS=history
    // takes the history shots. Nesting withData() inside or outside signedIn() makes no difference
    // to the sequence, which main() fixes.
    return {
        frameShot("frame-tab-index", pressTab("index")),
        // today and record
        frameShot("today-empty"),
        withData(frameShot("today-recorded"),
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"),
                                      8,
                                      QStringLiteral("和朋友去爬山，累但很开心。山顶的风很舒服。"),
                                      {QStringLiteral("p_friend"), QStringLiteral("p_sport")}});
                 }),
        withData(
            frameShot("today-streak"),
            [](AppContext &c) {
                // The three days before today; today is still open.
                for (const int day : {12, 13, 14})
                    c.mood().upsert({QStringLiteral("2025-06-%1").arg(day), 5 + day % 3, {}, {}});
            }),
        // Where the keyboard is, on each kind of pressable thing.
        withData(frameShot("focus-today-edit", keys({Qt::Key_Tab})),
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"), 8, {}, {}});
                 }),
        frameShot("focus-today-bottles", focusOn("todayBottles")),
        frameShot("focus-analysis-period",
                  steps({pressTab("analysis"), focusOn("periodSegment-month")})),
        frameShot("focus-profile-account",
                  steps({pressTab("profile"), focusOn("profileAccountCard")})),
        frameShot("focus-profile-switch",
                  steps({pressTab("profile"), focusOn("profileReminderSwitch")})),
        frameShot("focus-profile-row", steps({pressTab("profile"), focusOn("profileRow-tags")})),
        frameShot("record-discard", steps({push("/record"), clickTimes("scoreTrackArea", 1),
                                           clickTimes("recordClose", 1)})),
        frameShot("record-empty", push("/record")),
        frameShot("record-score", steps({push("/record"), clickTimes("scoreTrackArea", 1)})),
        withData(frameShot("record-extreme", push("/record")),
                 // A 9 without a reason yet, as if just chosen on the slider.
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"), 9, {}, {}});
                 }),
        withData(
            frameShot("record-backfill", steps({push("/record"), clickTimes("recordDateButton", 1),
                                                clickTimes("calendarDay-2025-06-12", 1)})),
            [](AppContext &c) {
                // The date must be the one the setup clicks, calendarDay-2025-06-12, so that the
                // form opens on a day that already has an entry.
                c.mood().upsert({QStringLiteral("2025-06-12"),
                                 4,
                                 QStringLiteral("下了一整天雨，有点闷。"),
                                 {QStringLiteral("p_weather"), QStringLiteral("p_alone")}});
            }),
        withFailingWrites(
            frameShot("record-save-failed", steps({push("/record"), clickTimes("scoreTrackArea", 1),
                                                   clickTimes("recordSave", 1)})),
            "No space left on device"),
        frameShot("record-date-open", steps({push("/record"), clickTimes("recordDateButton", 1)})),
        // The keyboard two days back and a week up, on a day before the selected one.
        frameShot("record-date-keyboard", steps({push("/record"), clickTimes("recordDateButton", 1),
                                                 keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Up})})),
        withData(frameShot("record-note-end",
                           steps({push("/record"), scrollFlickableToEnd("recordScroll")})),
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"),
                                      10,
                                      QStringLiteral("升职了！"),
                                      {QStringLiteral("p_work"), QStringLiteral("p_achieve")}});
                     c.tags().addTag(QStringLiteral("旅行"));
                 }),
        sized(frameShot("record-empty-wide", push("/record")), kDesktop),
        withData(sized(frameShot("record-score-wide", push("/record")), kDesktop),
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"),
                                      7,
                                      QStringLiteral("下午去公园散步，晒了太阳。"),
                                      {QStringLiteral("p_sport"), QStringLiteral("p_rest")}});
                 }),
        sized(frameShot("record-date-open-wide",
                        steps({push("/record"), clickTimes("recordDateButton", 1)})),
              kDesktop),
        sized(frameShot("record-milestone-wide",
                        steps({push("/record"), clickTimes("scoreTrackArea", 1),
                               clickTimes("recordSave", 1)})),
              kDesktop),
        withData(
            frameShot("record-milestone", steps({push("/record"), clickTimes("scoreTrackArea", 1),
                                                 clickTimes("recordSave", 1)})),
            // The six days before today: saving today completes a week.
            [](AppContext &c) {
                // The range starts at a one-digit day, so the padding is needed here: 9 becomes
                // 2025-06-09. Loops over days from 10 up do without it.
                for (int day = 9; day <= 14; ++day)
                    c.mood().upsert({QStringLiteral("2025-06-%1").arg(day, 2, 10, QLatin1Char('0')),
                                     7,
                                     {},
                                     {}});
            }),
        // history and tags
        frameShot("history-empty", pressTab("history")),
        withData(
            frameShot("history-full", pressTab("history")),
            [](AppContext &c) {
                // Three weeks with gaps, notes of every length, and a day recorded late.
                const char *const notes[] = {
                    "和朋友一起吃了火锅，聊到很晚。",
                    "",
                    "有点累，想早点睡。",
                    "项目终于上线了！虽然加班到十点，但是很有成就感。回家路上买了一束花，"
                    "给自己的小奖励，明天继续加油。",
                    "下午下起了大雨。\n窝在家里看了一部老电影。",
                    "",
                    "被领导批评了，心里不太舒服。"};
                const int scores[] = {8, 6, 5, 9, 7, 4, 2};
                // The step is 2 after a day divisible by 4 and 1 otherwise, so the days written
                // are 15, 14, 13, 12, 10, 9, 8, 6, 5, 4, 2 and 1, with gaps at 11, 7 and 3. The
                // index i counts entries, not days, so notes and scores follow each other without
                // jumps.
                for (int day = 15, i = 0; day >= 1; day -= 1 + (day % 4 == 0), ++i)
                    c.mood().upsert({QStringLiteral("2025-06-%1").arg(day, 2, 10, QLatin1Char('0')),
                                     scores[i % 7],
                                     QString::fromUtf8(notes[i % 7]),
                                     {}});
                // 11 June is one of the gaps the loop leaves, so this adds a day and replaces
                // none. It is written last, after newer days.
                c.mood().upsert(
                    {QStringLiteral("2025-06-11"), 3, QStringLiteral("补记：头疼了一整天"), {}});
            }),
        withData(frameShot("history-delete-dialog",
                           steps({pressTab("history"),
                                  [](const ShotWindow &shot) {
                                      // Held past the hold time, as a user asks to delete.
                                      QQuickItem *row =
                                          shot.item(QStringLiteral("historyRow-2025-06-14"));
                                      if (!row)
                                          return false;
                                      const QPoint at =
                                          row->mapToScene(row->boundingRect().center()).toPoint();
                                      // Unlike holdPartly(), this waits past the hold time and
                                      // then lets go, because the shot is of the dialog that the
                                      // finished gesture opens.
                                      QTest::mousePress(&shot.window(), Qt::LeftButton, {}, at);
                                      ShotWindow::settle(500);
                                      QTest::mouseRelease(&shot.window(), Qt::LeftButton, {}, at);
                                      return true;
                                  }})),
                 [](AppContext &c) {
                     c.mood().upsert({QStringLiteral("2025-06-15"), 7, QStringLiteral("散步"), {}});
                     // The setup looks up historyRow-2025-06-14, which exists because of this
                     // entry; without it the setup returns false.
                     c.mood().upsert({QStringLiteral("2025-06-14"), 5, {}, {}});
                 }),
        withData(frameShot("history-search", steps({pressTab("history"),
                                                    typeText("historySearchField", "跑步")})),
                 historySearchData),
        withData(frameShot("history-search-latin", steps({pressTab("history"),
                                                          typeText("historySearchField", "run")})),
                 historySearchData),
        withData(frameShot("history-search-tag", steps({pressTab("history"),
                                                        typeText("historySearchField", "运动")})),
                 historySearchData),
        withData(frameShot("history-search-empty", steps({pressTab("history"),
                                                          typeText("historySearchField", "潜水")})),
                 historySearchData),
        frameShot("tags", push("/tags")),
        withData(frameShot("tags-custom", push("/tags")),
                 [](AppContext &c) {
                     // The last name is eight characters long, the longest of the five, to show a
                     // wide chip beside short ones.
                     for (const char *name : {"旅行", "猫咪", "读书会", "早起", "八个字的标签名字"})
                         c.tags().addTag(QString::fromUtf8(name));
                 }),
        // analysis and report
        // insight card
        withData(frameShot("insight-signed-out", pressTab("analysis")), analysisData),
        withData(frameShot("insight-local",
                           steps({pressTab("analysis"), clickTimes("insightLocalSummary", 1)})),
                 analysisData),
        withData(signedIn(frameShot("insight-prompt", pressTab("analysis"))), analysisData),
        withData(signedIn(frameShot("insight-busy", steps({pressTab("analysis"),
                                                           clickTimes("insightGenerate", 1)})),
                          [](FakeService &service) {
                              // The insight never comes while the shot is taken.
                              service.script(
                                  "POST", QStringLiteral("/insights/generate"),
                                  FakeAnswer::ok(monthInsight()).after(std::chrono::minutes(1)));
                          }),
                 analysisData),
        withData(signedIn(frameShot("insight-stored", steps({pressTab("analysis"),
                                                             clickTimes("insightGenerate", 1)})),
                          [](FakeService &service) {
                              // The same request as in insight-busy, but answered at once, so the
                              // click on insightGenerate ends with the insight on the card.
                              service.script("POST", QStringLiteral("/insights/generate"),
                                             FakeAnswer::ok(monthInsight()));
                          }),
                 analysisData),
        withData(
            signedIn(frameShot("insight-error",
                               steps({pressTab("analysis"), clickTimes("insightRegenerate", 1)})),
                     [](FakeService &service) {
                         // The failure answers the click on insightRegenerate. That button belongs
                         // to a card that already has a summary, which is why the data below
                         // stores one.
                         service.script("POST", QStringLiteral("/insights/generate"),
                                        FakeAnswer::failure(
                                            503, QStringLiteral("AI 服务暂时繁忙，请稍后再试")));
                     }),
            [](AppContext &c) {
                // A summary kept from before, which the failed regeneration leaves alone.
                analysisData(c);
                OrderedJson insight = monthInsight();
                insight["source"] = "local";
                // The setup clicks no period segment, just as analysis-month does not, so the
                // summary has to be stored under "month" to be on the card.
                c.insights().setInsight(QStringLiteral("month"), std::move(insight));
            }),
        withData(frameShot("tag-differences", push("/tag-differences?period=month")), analysisData),
        withData(frameShot("tag-differences-year", push("/tag-differences?period=year")),
                 analysisData),
        frameShot("tag-differences-empty", push("/tag-differences?period=week")),
        frameShot("analysis-empty", pressTab("analysis")),
        frameShot("analysis-demo-notice",
                  steps({pressTab("analysis"), clickTimes("analysisSeedDemo", 1)})),
        withData(frameShot("analysis-week",
                           steps({pressTab("analysis"), clickTimes("periodSegment-week", 1)})),
                 analysisData),
        withData(frameShot("analysis-week-end",
                           steps({pressTab("analysis"), clickTimes("periodSegment-week", 1),
                                  scrollFlickableToEnd("analysisScroll")})),
                 analysisData),
        withData(frameShot("analysis-month", pressTab("analysis")), analysisData),
        withData(frameShot("analysis-month-end",
                           steps({pressTab("analysis"), scrollFlickableToEnd("analysisScroll")})),
                 analysisData),
        withData(
            frameShot("analysis-week-thin",
                      steps({pressTab("analysis"), clickTimes("periodSegment-week", 1)})),
            [](AppContext &c) {
                // Three recorded days in the week from Monday 9 to Sunday 15 June, with scores of
                // 7, 3 and 6.
                for (const int day : {10, 12, 15})
                    c.mood().upsert({QStringLiteral("2025-06-%1").arg(day), 3 + day % 6, {}, {}});
            }),
        withData(frameShot("analysis-year",
                           steps({pressTab("analysis"), clickTimes("periodSegment-year", 1)})),
                 analysisData),
        withData(frameShot("analysis-year-end",
                           steps({pressTab("analysis"), clickTimes("periodSegment-year", 1),
                                  scrollFlickableToEnd("analysisScroll")})),
                 analysisData),
        // moving through time
        withData(frameShot("analysis-month-back",
                           steps({pressTab("analysis"), clickTimes("analysisBack", 1)})),
                 analysisData),
        withData(frameShot("analysis-week-back",
                           steps({pressTab("analysis"), clickTimes("periodSegment-week", 1),
                                  clickTimes("analysisBack", 2)})),
                 analysisData),
        withData(frameShot("analysis-year-back",
                           steps({pressTab("analysis"), clickTimes("periodSegment-year", 1),
                                  clickTimes("analysisBack", 1)})),
                 twoYearsData),
        withData(frameShot("focus-analysis-back",
                           steps({pressTab("analysis"), clickTimes("analysisBack", 1),
                                  focusOn("analysisBack")})),
                 analysisData),
        withData(frameShot("report-year-switch", push("/report?year=2024")), twoYearsData),
        onDay(withData(frameShot("today-year-review"), twoYearsData), "2026-01-04T10:00:00"),
        onDay(withData(frameShot("report-year-ended", push("/report?year=2025")), twoYearsData),
              "2026-01-04T10:00:00"),
        frameShot("report-empty", push("/report")),
        withData(frameShot("report-full", push("/report")), analysisData),
        withData(frameShot("report-full-end",
                           steps({push("/report"), scrollFlickableToEnd("reportScroll")})),
                 analysisData),
        // profile
        withData(frameShot("profile", steps({pressTab("profile")})), profileData),
        withData(frameShot("profile-time-sheet",
                           steps({pressTab("profile"), clickTimes("profileReminderTime", 1)})),
                 profileData),
        withData(frameShot("profile-time-picker",
                           steps({pressTab("profile"), clickTimes("profileReminderTime", 1),
                                  clickTimes("reminderTimeInput", 1), keys({Qt::Key_Up})})),
                 profileData),
        withData(frameShot("profile-clear-dialog",
                           steps({pressTab("profile"), clickTimes("profileRow-clearLocal", 1)})),
                 profileData),
        withData(frameShot("profile-export",
                           steps({pressTab("profile"), clickTimes("profileRow-export", 1)})),
                 profileData),
        withData(frameShot("profile-pdf-sheet",
                           steps({pressTab("profile"), clickTimes("profileRow-pdfReport", 1)})),
                 profileData),
        withData(frameShot("profile-pdf-sheet-dates",
                           steps({pressTab("profile"), clickTimes("profileRow-pdfReport", 1),
                                  clickTimes("pdfReportSpan-custom", 1)})),
                 profileData),
        withData(frameShot("profile-export-saved",
                           steps({pressTab("profile"), clickTimes("profileRow-export", 1),
                                  clickTimes("fileSheetConfirm", 1)})),
                 profileData),
        withData(
            frameShot("profile-save-sheet",
                      steps({pressTab("profile"),
                             onProfileSheet("fileSheet", "openForSave",
                                            {testData("import"),
                                             QStringLiteral("aurelo-export-2025-06-15.json")})})),
            profileData),
        withData(
            frameShot("profile-open-sheet",
                      steps({pressTab("profile"),
                             onProfileSheet("fileSheet", "openForImport", {testData("import")}),
                             clickTimes("fileSheetEntry-aurelo.csv", 1)})),
            profileData),
        importShot("profile-import-export", "import/export.json"),
        importShot("profile-import-csv", "import/aurelo.csv"),
        importShot("profile-import-other-csv", "import/other-words.csv"),
        importShot("profile-import-backup", "import/backup.json"),
        importShot("profile-import-refused", "import/not-utf8.csv"),
        // sign-in
        frameShot(
            "auth-login-error",
            steps({push("/auth"), typeText("authEmailField", "xiaoyu@example.com"),
                   typeText("authPasswordField", "not-my-password"), clickTimes("authSubmit", 1)})),
        frameShot("auth-register-error",
                  steps({push("/auth"), clickTimes("authSwitch", 1),
                         typeText("authNicknameField", "小雨"),
                         typeText("authEmailField", "xiaoyu.new@example.com"),
                         clickTimes("authCodeButton", 1), typeText("authPasswordField", "velto"),
                         clickTimes("authSubmit", 1)})),
        frameShot("auth-reset-email", steps({push("/auth"), clickTimes("authForgot", 1),
                                             typeText("resetEmailField", "xiaoyu@example.com")})),
        frameShot("auth-reset-code",
                  steps({push("/auth"), clickTimes("authForgot", 1),
                         typeText("resetEmailField", "xiaoyu@example.com"),
                         clickTimes("resetSubmit", 1), typeText("resetCodeField", "2468"),
                         typeText("resetPasswordField", "velto-2026")})),
        frameShot(
            "auth-reset-done",
            steps({push("/auth"), clickTimes("authForgot", 1),
                   typeText("resetEmailField", "xiaoyu@example.com"), clickTimes("resetSubmit", 1),
                   typeText("resetCodeField", "246810"),
                   typeText("resetPasswordField", "velto-2026"), clickTimes("resetSubmit", 1)})),
        withData(signedIn(frameShot("profile-signed-in", steps({pressTab("profile")}))),
                 profileData),
        withData(
            signedIn(frameShot("profile-logout-dialog",
                               steps({pressTab("profile"), clickTimes("profileRow-logout", 1)}))),
            profileData),
        withData(
            signedIn(
                frameShot("profile-delete-failed",
                          steps({pressTab("profile"), clickTimes("profileRow-deleteAccount", 1),
                                 clickTimes("appDialogButton-1", 1)})),
                [](FakeService &service) {
                    // The setup goes through the confirmation dialog first, so the request is sent
                    // and this 503 is what comes back. The account's session is a real one on the
                    // fake service, set up before this script is put in place.
                    service.script(
                        "DELETE", QStringLiteral("/account"),
                        FakeAnswer::failure(503, QStringLiteral("服务暂时不可用，请稍后再试")));
                }),
            profileData),
        // bottles
        frameShot("bottles-signed-out", push("/bottles")),
        signedIn(frameShot("bottles-bottle", steps({push("/bottles")})), bottleSea),
        signedIn(frameShot("bottles-picking", steps({push("/bottles")})),
                 [](FakeService &service) {
                     // The bottle never comes while the shot is taken.
                     service.script("GET", QStringLiteral("/bottles/random"),
                                    FakeAnswer::ok().after(std::chrono::minutes(1)));
                 }),
        signedIn(frameShot("bottles-empty-sea", steps({push("/bottles")})),
                 [](FakeService &service) {
                     // A null bottle is a successful answer, not a failure: the text shown for the
                     // empty sea comes from "message".
                     service.setAnswer("GET", QStringLiteral("/bottles/random"),
                                       FakeAnswer::ok({{"bottle", nullptr},
                                                       {"message", "海面很平静，晚点再来捞捞看"}}));
                 }),
        signedIn(frameShot("bottles-comments",
                           steps({push("/bottles"), clickTimes("bottleLike", 1),
                                  clickTimes("bottleComments", 1),
                                  typeText("bottleCommentField", "我也是，一起加油")})),
                 bottleSea),
        signedIn(
            frameShot(
                "bottles-throw",
                steps(
                    {push("/bottles"), clickTimes("bottlesThrowLink", 1),
                     typeText("bottlesThrowField",
                              "今天终于把拖了很久的事情做完了，想告诉一个陌生人：你也可以的。")})),
            bottleSea),
        signedIn(frameShot("bottles-comment-held",
                           steps({push("/bottles"), clickTimes("bottleComments", 1),
                                  typeText("bottleCommentField", "我也不想活了"),
                                  clickTimes("bottleCommentSend", 1)})),
                 [](FakeService &service) {
                     // The usual sea goes in first and the answers below replace or add to it. In
                     // the other order, bottleSea() would put its three comments back in place of
                     // the empty list.
                     bottleSea(service);
                     service.setAnswer("GET", QStringLiteral("/bottles/b-42/comments"),
                                       FakeAnswer::ok({{"comments", OrderedJson::array()}}));
                     // GET and POST on the same path have separate answers: the list stays empty
                     // while the sent comment is answered as held.
                     service.setAnswer(
                         "POST", QStringLiteral("/bottles/b-42/comments"),
                         heldInCrisis("你的评论需要先经过审核，通过后才会显示。", false));
                 }),
        signedIn(frameShot("bottles-throw-held",
                           steps({push("/bottles"), clickTimes("bottlesThrowLink", 1),
                                  typeText("bottlesThrowField", "活着好累不如死了"),
                                  clickTimes("bottlesThrowSubmit", 1)})),
                 [](FakeService &service) {
                     bottleSea(service);
                     // This answers the throwing of a bottle. The random bottle, from bottleSea(),
                     // stays as it is, so the screen behind the sheet has content.
                     service.setAnswer(
                         "POST", QStringLiteral("/bottles"),
                         heldInCrisis("你的漂流瓶我们先替你收好了，会有人认真看一看。", true));
                 }),
        signedIn(frameShot("bottles-notifications",
                           steps({push("/bottles"), clickTimes("bottlesNotificationsButton", 1)})),
                 bottleSea),
        // chat
        frameShot("chat-signed-out", steps({pressTab("chat")})),
        signedIn(frameShot("chat-empty", steps({pressTab("chat")}))),
        signedIn(frameShot("chat-conversation", steps({pressTab("chat")})), chatHistory(6)),
        signedIn(frameShot("chat-long", steps({pressTab("chat")})), chatHistory(40)),
        signedIn(
            frameShot("chat-sending",
                      steps({pressTab("chat"), typeText("chatField", "其实我有点担心明天的汇报。"),
                             clickTimes("chatSend", 1)})),
            [](FakeService &service) {
                // chatHistory() returns a script, which is called here at once, so that the
                // conversation has two earlier messages above the one being sent.
                chatHistory(2)(service);
                // The reply never comes while the shot is taken.
                service.hold("POST", QStringLiteral("/chat"));
            }),
        signedIn(frameShot("chat-send-failed",
                           steps({pressTab("chat"), typeText("chatField", "  在吗？  "),
                                  clickTimes("chatSend", 1)})),
                 [](FakeService &service) {
                     service.script("POST", QStringLiteral("/chat"), FakeAnswer::cutOff());
                 }),
        signedIn(frameShot("chat-send-failed-crisis",
                           steps({pressTab("chat"), typeText("chatField", "我真的不想活了"),
                                  clickTimes("chatSend", 1)})),
                 [](FakeService &service) {
                     // The connection breaks before an answer arrives, so help shown for this
                     // message cannot have come from the service's reply.
                     service.script("POST", QStringLiteral("/chat"), FakeAnswer::cutOff());
                 }),
        signedIn(frameShot("chat-typing-long",
                           steps({pressTab("chat"),
                                  typeText("chatField",
                                           "今天发生了好多事。\n早上地铁坏了，迟到了半小时。\n"
                                           "中午和同事吵了一架。\n下午开会又被批评。\n"
                                           "晚上回家发现钥匙丢了。\n现在坐在楼道里等开锁师傅。")})),
                 chatHistory(2)),
        frameShot("frame-tab-analysis", pressTab("analysis")),
        frameShot("frame-tab-chat", pressTab("chat")),
        frameShot("frame-tab-history", pressTab("history")),
        frameShot("frame-tab-profile", pressTab("profile")),
        frameShot("stack-about", push("/about")),
        frameShot("care", push("/care")),
        frameShot("care-copied", steps({push("/care"), pressHotlineNumber("12356")})),
        wide(frameShot("care", push("/care"))),
        wide(frameShot("tab-index", pressTab("index"))),
        wide(withData(frameShot("tab-analysis", pressTab("analysis")), analysisData)),
        wide(withData(frameShot("tab-analysis-year",
                                steps({pressTab("analysis"), clickTimes("periodSegment-year", 1)})),
                      analysisData)),
        wide(frameShot("tab-chat", pressTab("chat"))),
        wide(withData(frameShot("tab-history", pressTab("history")), profileData)),
        wide(withData(frameShot("tab-profile", pressTab("profile")), profileData)),
        withData(frameShot("history-hold",
                           [](const ShotWindow &shot) {
                               // Does not use steps(), because its waits come after the last
                               // setup: 120 + 100 + 400 = 620 ms with the button down, more than
                               // the 500 ms that count as a full hold elsewhere. The pause is
                               // therefore made by hand before the press, and nothing follows it.
                               if (!pressTab("history")(shot))
                                   return false;
                               ShotWindow::settle(300);
                               return holdPartly("historyRow-2025-06-12")(shot);
                           }),
                 profileData),
        sceneShot("mascot-happy", mascot("happy")),
        sceneShot("mascot-good", mascot("good")),
        sceneShot("mascot-calm", mascot("calm")),
        sceneShot("mascot-care", mascot("care")),
        sceneShot("mascot-low", mascot("low")),
        sceneShot("mascot-sad", mascot("sad")),
        sceneShot("button-normal", button("")),
        sceneShot("button-disabled", button("disabled: true")),
        sceneShot("button-loading", button("loading: true")),
        sceneShot("onboarding-page-1", onboarding()),
        sceneShot("onboarding-page-2", onboarding(), clickTimes("onboardingNext", 1)),
        sceneShot("onboarding-page-3", onboarding(), clickTimes("onboardingNext", 2)),
        sceneShot(
            "lock-overlay",
            "LockOverlay { anchors.fill: parent; gateModel: LockGateModel { settings: null } }"),
        withData(frameShot("lock-pin-pad", typeKeys("13")), pinLocked),
        withData(frameShot("lock-pin-wrong", typeKeys("1357\n")), pinLocked),
        withData(frameShot("lock-pin-delay"), pinDelayed),
        withData(frameShot("lock-pin-unusable", typeKeys("13")), pinUnusable),
        frameShot(
            "pin-setup-first",
            steps({pressTab("profile"), clickTimes("profileAppLockSwitch", 1), typeKeys("12")})),
        frameShot("pin-setup-mismatch",
                  steps({pressTab("profile"), clickTimes("profileAppLockSwitch", 1),
                         typeKeys("1234\n4321\n")})),
        withData(frameShot("pin-change", steps({typeKeys("2468\n"), pressTab("profile"),
                                                clickTimes("profileAppLockRow", 1)})),
                 pinLocked),
        sceneShot("slider-empty", "ScoreSlider { x: 24; y: 200; width: 382 }"),
        sceneShot("slider-score-8", "ScoreSlider { x: 24; y: 200; width: 382; score: 8 }"),
        // As on the record screen: the slider reaches the window's margins.
        sceneShot("slider-score-1", "ScoreSlider { x: 16; y: 200; width: 398; score: 1 }"),
        sceneShot("slider-score-10-focus", "ScoreSlider { x: 16; y: 200; width: 398; score: 10 }",
                  [](const ShotWindow &shot) {
                      QQuickItem *area = shot.item(QStringLiteral("scoreTrackArea"));
                      if (!area)
                          return false;
                      area->forceActiveFocus(Qt::TabFocusReason);
                      return true;
                  }),
        sceneShot("dialog-balanced",
                  "AppDialog { id: dialog; title: \"清空本地数据？\";"
                  " message: \"所有心情记录、自定义标签和设置都会从这台电脑上删除，不可恢复。\";"
                  " buttons: [{ text: \"取消\", role: \"cancel\" },"
                  " { text: \"清空\", role: \"destructive\" }] }"
                  " Timer { running: true; interval: 1; onTriggered: dialog.open() }",
                  steps({keys({Qt::Key_Tab})})),
        sceneShot("tagpicker-adding",
                  "TagPicker { x: 24; y: 120; width: 382; allowCreate: true;"
                  " selectedIds: [\"p_work\", \"p_sleep\"]; tags: " +
                      kPresetTags + " }",
                  steps({clickTimes("tagAddChip", 1), typeText("tagNameField", "午睡")})),
        sceneShot("dateinput-date-open", dateTimeInput("date"), call("input", "open")),
        sceneShot("dateinput-time-open", dateTimeInput("time"), call("input", "open")),
        sceneShot("card", R"(
            Card {
                anchors.centerIn: parent
                width: 382
                Column {
                    width: parent.width
                    spacing: Theme.spacing.sm
                    AppText { text: "今天的心情"; font.pixelSize: Theme.fontSize.subtitle }
                    AppText {
                        width: parent.width
                        text: "把今天发生的小事记下来，明天的你会感谢现在的自己。"
                        color: Theme.colors.textMuted
                    }
                }
            })"),
    };
}

} // namespace

// Returns 2 for a wrong command line, 1 if the folder cannot be made or something failed to
// render, and 0 otherwise. One failed shot does not stop the rest; it is counted and the loop goes
// on.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: aurelo-shots FOLDER\n", stderr);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") makes the folder itself together with missing parents, and succeeds if it is
    // already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // A shot that was renamed or dropped must not linger beside the current ones.
    for (const QString &old : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        folder.remove(old);

    // Set before windows and stores exist, because a default locale applies to QLocale objects
    // created after it. Dates and numbers then look the same whatever the computer's own language
    // is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The dates written in the shots' data are fixed strings around this day, with 2025-06-15
    // standing for today. Moving the clock means moving them as well. 15 June is a Sunday, so the
    // current week is complete up to today.
    const FixedClock clock =
        FixedClock::at(QStringLiteral("2025-06-15T09:30:00"), QByteArrayLiteral("Asia/Shanghai"));

    applyAppFonts();
    // The style has to be chosen before QML that uses Qt Quick Controls is loaded. Basic looks the
    // same on every platform, where the default would follow the system.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    std::vector<Shot> all = shots();
    std::vector<Shot> desktop = desktopShots();
    // Moves the desktop shots behind the others, so one loop renders them and the name filter
    // covers both lists.
    std::move(desktop.begin(), desktop.end(), std::back_inserter(all));
    // AURELO_SHOTS=PREFIX renders only the shots whose names start so, while looking at a few.
    const QString only = qEnvironmentVariable("AURELO_SHOTS");
    int failed = 0;
    for (const Shot &shot : all) {
        // The old images were removed above whatever the prefix, so a filtered run leaves the
        // matching shots and the PDF's pages in the folder, not a mix of old and new.
        if (!only.isEmpty() && !shot.name.startsWith(only))
            continue;
        // Declared before the world, which takes its clock by reference. Locals are destroyed in
        // reverse order, so the clock outlives the stores that read it.
        const FixedClock shotClock =
            shot.now.isEmpty() ? clock
                               : FixedClock::at(shot.now, QByteArrayLiteral("Asia/Shanghai"));
        // A fresh journal, settings, session and service for every shot.
        ShotWorld world(shotClock);
        // signIn() runs only for shots that ask for it and only once the stores have hydrated. It
        // comes before the shot's script, so the login gets the service's ordinary answer.
        if (!world.hydrated() || (shot.signedIn && !world.signIn())) {
            std::fprintf(stderr, "%s: its stores could not be prepared\n", qPrintable(shot.name));
            ++failed;
            continue;
        }
        if (shot.script)
            shot.script(world.service());
        // Runs after the sign-in and before the window opens, so the first frame already shows
        // this data, and entries are written in the session the shot will have.
        if (shot.data)
            shot.data(world.context());
        // Comes after the data on purpose: were writes to fail earlier, the shot's own entries
        // could not be stored, and the login could be affected as well.
        if (!shot.writeFailure.isEmpty())
            world.storage().failWritesWith(shot.writeFailure);
        // The world is destroyed at the end of this pass of the loop, which closes its service and
        // ends requests a shot still holds open before the next one starts.
        if (!renderShot(shot, world.context(), folder.absolutePath()))
            ++failed;
    }
    // The PDF report of the demo quarter with its notes, its pages as poppler draws them.
    {
        // Has a world of its own and stands outside the loop, so AURELO_SHOTS does not filter it.
        ShotWorld world(clock);
        if (world.hydrated()) {
            analysisData(world.context());
            const QDate today = clock.today();
            // Both ends of the span count, so going back 89 days gives ninety: 18 March to 15 June
            // 2025.
            const QByteArray pdf = PdfReport::render(world.context().mood().entries(),
                                                     world.context().tags(),
                                                     {today.addDays(-89), today, true, today});
            QFile file(folder.filePath(QStringLiteral("pdf-report.pdf")));
            QProcess pages;
            // The size is compared so that a short write, on a full disk for instance, does not
            // pass. The flush is needed because the file stays open while another process reads
            // it, and buffered bytes would be missing there.
            if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() &&
                file.flush()) {
                // pdftoppm has to be found on the PATH. It writes one PNG per page at 60 dots per
                // inch, naming them pdf-report with the page number added, so the *.png clean-up
                // at the next start removes them too.
                pages.start(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                             file.fileName(), folder.filePath(QStringLiteral("pdf-report"))});
            }
            // Covers the earlier steps as well: if the file could not be written, the process was
            // not started, and waitForFinished returns false for a process that is not running.
            // The same holds when the tool is missing or needs more than 60 seconds.
            if (!pages.waitForFinished(60000) || pages.exitCode() != 0) {
                std::fputs("pdf-report: its pages could not be drawn\n", stderr);
                ++failed;
            }
            // The PDF is just a means to its pages and does not stay in the folder, whether or not
            // they could be drawn.
            file.remove();
        } else {
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
