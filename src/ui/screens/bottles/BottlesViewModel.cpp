/*
 * Keeps one bottle on show and runs pick, like and report as coroutines that update the screen
 * when the service answers. Since the user may pick again or sign out during the wait, a pick's
 * answer is checked by its ticket and a like's by the serial of its bottle. holdBottle is the one
 * place that swaps the bottle and moves the serial; its callers emit bottleChanged once the rest
 * of the state fits. attach must come first, because the actions work on the stores it fills in.
 */
#include "BottlesViewModel.h"

#include "base/AssignIfChanged.h"
#include "cloud/BottleCalls.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "ui/app/StoreAccess.h"

namespace {

// A pick that found no bottle says why in `message`; without one (or with a blank one) the sea
// is simply empty for now.
QString emptySeaMessage(const OrderedJson &data)
{
    // The object check comes before the lookup, so an answer of another shape gives an empty text
    // and ends in the default line below.
    const QString message =
        data.is_object() ? fromJson(data.value("message", OrderedJson())) : QString();
    return message.trimmed().isEmpty() ? QStringLiteral("暂时没有漂流瓶了～") : message;
}

} // namespace

// The comment panel and the two-way dialogs of the throw sheet are handed m_dialogs, so the header
// has to declare it before them: members are built in declaration order.
BottlesViewModel::BottlesViewModel(QObject *parent)
    : QObject(parent)
    , m_dialogs(this)
    , m_comments(m_dialogs, this)
    , m_throwSheet(m_dialogs, this)
    , m_notifications(this)
{ }

BottlesViewModel::BottlesViewModel(Stores stores, QObject *parent)
    : BottlesViewModel(parent)
{
    attach(stores);
}

void BottlesViewModel::classBegin()
{
    // QML calls this before it assigns properties, so a signed-in user's first pick starts before
    // the router is set.
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.api(), access.auth()});
}

// Runs once, since a second call would connect the handlers twice. The panel and the sheets get
// their stores before the pick at the end, which already calls into the comment panel.
void BottlesViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    m_comments.attach({stores.api, stores.auth});
    m_throwSheet.attach({stores.api, stores.auth});
    m_notifications.attach({stores.api, stores.auth});
    m_signedIn = m_stores->auth.isAuthed();
    connect(&m_stores->auth, &AuthStore::changed, this, &BottlesViewModel::followSession);
    // One sheet at a time: opening one closes the other.
    connect(&m_throwSheet, &BottlesThrowSheetModel::openChanged, this, [this] {
        // openChanged reports closing too; without this check, closing one sheet would also close
        // the other.
        if (m_throwSheet.isOpen())
            m_notifications.close();
    });
    connect(&m_notifications, &BottlesNotificationSheetModel::openChanged, this, [this] {
        if (m_notifications.isOpen())
            m_throwSheet.close();
    });
    if (m_signedIn)
        pick();
}

void BottlesViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &BottlesViewModel::routerChanged);
}

QString BottlesViewModel::title()
{
    return QStringLiteral("漂流瓶");
}

QString BottlesViewModel::signedOutText()
{
    return QStringLiteral("登录后才能玩漂流瓶哦");
}

QString BottlesViewModel::signInLabel()
{
    return QStringLiteral("去登录");
}

QString BottlesViewModel::commentsLabel()
{
    return QStringLiteral("评论");
}

QString BottlesViewModel::pickLabel()
{
    return QStringLiteral("🌊 再捞一个");
}

QString BottlesViewModel::throwLinkLabel()
{
    return QStringLiteral("扔一个漂流瓶");
}

QString BottlesViewModel::hint()
{
    return QStringLiteral(
        "漂流瓶会先经过内容过滤再漂向陌生人，被拦下或被举报的会有人工审核，请友善表达 💛");
}

QString BottlesViewModel::bottleContent() const
{
    return m_bottle ? m_bottle->content : QString();
}

int BottlesViewModel::likeCount() const
{
    // The stored count is not altered: with 5 from the service a like shows 6, and undoing it
    // shows 5 again.
    return m_bottle ? m_bottle->likeCount + (m_liked ? 1 : 0) : 0;
}

QString BottlesViewModel::emptyText() const
{
    return m_message.isEmpty() ? QStringLiteral("捞一个漂流瓶看看？") : m_message;
}

void BottlesViewModel::followSession()
{
    const bool signedIn = m_stores->auth.isAuthed();
    if (signedIn == m_signedIn)
        return; // a renewed token changes nothing here
    m_signedIn = signedIn;
    if (!signedIn) {
        // A pick on its way then finds a different ticket and returns without clearing m_picking,
        // so that is done here; otherwise pick() would refuse to run after the next sign-in.
        ++m_pickTicket;
        m_picking = false;
        m_message.clear();
        holdBottle(std::nullopt);
        m_comments.close();
        m_throwSheet.close();
        m_notifications.reset();
        Q_EMIT bottleChanged();
    }
    // Signing in again shows the empty sea with its invitation; the user picks.
    Q_EMIT signedInChanged();
}

// The serial moves on for an empty bottle too, and even if the same id comes back, so a like sent
// earlier can no longer undo the mark of what is held now.
void BottlesViewModel::holdBottle(std::optional<Bottle> bottle)
{
    m_bottle = std::move(bottle);
    ++m_bottleSerial;
    m_liked = false;
    m_comments.setBottle(m_bottle ? std::optional<QString>(m_bottle->id) : std::nullopt,
                         m_bottleSerial);
}

void BottlesViewModel::pick()
{
    if (!m_signedIn || m_picking)
        return;
    // Set before runPick starts, because a QCoro task runs at once up to its first suspension. The
    // old bottle stays held meanwhile; like, comments and report check m_picking and leave it
    // alone.
    m_picking = true;
    m_message.clear();
    m_comments.close();
    Q_EMIT bottleChanged();
    runPick(++m_pickTicket);
}

QCoro::Task<> BottlesViewModel::runPick(quint64 ticket)
{
    QPointer<BottlesViewModel> self(this);
    const ServiceResult result = co_await BottleCalls::pickBottle(m_stores->api, m_stores->auth);
    // self is tested first: this object may be gone after the wait, and m_pickTicket with it.
    if (!self || ticket != m_pickTicket)
        co_return;
    if (result.ok()) {
        const OrderedJson &data = result.data();
        holdBottle(data.is_object() ? Bottle::fromJson(data.value("bottle", OrderedJson()))
                                    : std::nullopt);
        if (!m_bottle)
            m_message = emptySeaMessage(data);
    } else {
        // The bottle on show stays; the message shows only when there is none.
        m_message = errorMessage(result.error());
    }
    // Cleared before the signal, so that bindings read the outcome and the end of the pick
    // together.
    m_picking = false;
    Q_EMIT bottleChanged();
}

void BottlesViewModel::like()
{
    if (!m_bottle || m_liked || m_picking)
        return;
    // Marked before the call, so the count rises at once and a second press is refused.
    m_liked = true;
    Q_EMIT bottleChanged();
    sendLike(m_bottle->id, m_bottleSerial);
}

QCoro::Task<> BottlesViewModel::sendLike(QString bottleId, quint64 serial)
{
    QPointer<BottlesViewModel> self(this);
    const ServiceResult result =
        co_await BottleCalls::likeBottle(m_stores->api, m_stores->auth, bottleId);
    // A success needs no work, as the mark is already set. A failure for serial 4 that arrives
    // while serial 5 is held must leave the newer bottle's mark alone; after a failed pick the
    // serial is unchanged and the undo still applies.
    if (!self || result.ok() || serial != m_bottleSerial)
        co_return;
    m_liked = false;
    Q_EMIT bottleChanged();
}

void BottlesViewModel::openComments()
{
    if (m_bottle && !m_picking)
        m_comments.open();
}

void BottlesViewModel::report()
{
    if (!m_bottle || m_picking)
        return;
    // The id is copied now, because m_bottle may be another one or empty by the time the user
    // confirms.
    m_dialogs.confirm(QStringLiteral("举报这个漂流瓶？"),
                      QStringLiteral("我们会尽快处理违规内容。"), QStringLiteral("举报"),
                      [this, id = m_bottle->id] { sendReport(id); });
}

QCoro::Task<> BottlesViewModel::sendReport(QString bottleId)
{
    QPointer<BottlesViewModel> self(this);
    const ServiceResult result = co_await BottleCalls::reportTarget(
        m_stores->api, m_stores->auth, QStringLiteral("bottle"), bottleId, QString());
    if (!self)
        co_return;
    if (!result.ok()) {
        m_dialogs.notify(QStringLiteral("举报失败"), errorMessage(result.error()));
        co_return;
    }
    m_dialogs.notify(QStringLiteral("已举报"), QStringLiteral("感谢你帮忙维护这片海。"));
    // Moves on from the reported bottle. pick() does nothing if the user has signed out meanwhile,
    // and if the pick fails the reported bottle stays on show.
    pick();
}

void BottlesViewModel::openThrowSheet()
{
    if (m_signedIn)
        m_throwSheet.open();
}

void BottlesViewModel::openNotifications()
{
    if (m_signedIn)
        m_notifications.open();
}

void BottlesViewModel::signIn()
{
    // m_router is a QPointer, so this test also covers a router destroyed after it was set.
    if (m_router)
        m_router->push(QStringLiteral("/auth"));
}

void BottlesViewModel::close()
{
    if (m_router)
        m_router->back();
}

QString BottlesViewModel::likeLabel()
{
    return QStringLiteral("喜欢");
}

QString BottlesViewModel::reportLabel()
{
    return QStringLiteral("举报");
}

QString BottlesViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString BottlesViewModel::messagesLabel()
{
    return QStringLiteral("我的消息");
}
