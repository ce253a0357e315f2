/*
 * Drives the comment panel of one bottle at a time: open() loads its comments, send() posts one
 * and then reloads. Each request carries the bottle's id and the serial current when it began, and
 * its answer reaches the list or the notice only while that serial still matches m_serial. A
 * failed post goes to the shared dialog queue instead, whichever bottle is on show by then.
 * attach() has to come before anything that talks to the service.
 */
#include "BottlesCommentPanelModel.h"

#include "base/AssignIfChanged.h"
#include "base/TrimmedText.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "cloud/BottleCalls.h"
#include "cloud/BottleRecords.h"
#include "insights/CrisisCheck.h"
#include "ui/components/DialogQueue.h"
#include "ui/components/HotlineText.h"
#include "ui/components/LimitedText.h"

#include <QPointer>

namespace {

// A body that is not an object gives an empty list, and so the check comes before value(), which
// needs an object. A missing "comments" falls back to an empty JSON value.
QList<BottleComment> commentsOf(const ServiceResult &result)
{
    const OrderedJson &data = result.data();
    return data.is_object() ? BottleComment::listFromJson(data.value("comments", OrderedJson()))
                            : QList<BottleComment>();
}

// The service's words for a comment it holds; its own when it gives none.
QString heldNotice(const PostedAnswer &answer)
{
    // Trimming serves only the test for blankness; a message with any words is returned exactly as
    // the service sent it.
    return answer.message.trimmed().isEmpty()
               ? QStringLiteral("你的评论需要先经过审核，通过后才会显示。")
               : answer.message;
}

} // namespace

BottlesCommentPanelModel::BottlesCommentPanelModel(DialogQueue &dialogs, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_list(this)
{ }

void BottlesCommentPanelModel::attach(Stores stores)
{
    m_stores.emplace(stores);
}

QString BottlesCommentPanelModel::title()
{
    return QStringLiteral("评论");
}

QString BottlesCommentPanelModel::emptyText()
{
    return QStringLiteral("还没有评论，来当第一个吧");
}

QString BottlesCommentPanelModel::placeholder()
{
    return QStringLiteral("说点温暖的话…");
}

QString BottlesCommentPanelModel::sendLabel()
{
    return QStringLiteral("发送");
}

QString BottlesCommentPanelModel::noticeStyled() const
{
    return HotlineText::marked(m_notice);
}

void BottlesCommentPanelModel::setNotice(const QString &notice)
{
    assignIfChanged(this, m_notice, notice, &BottlesCommentPanelModel::noticeChanged);
}

void BottlesCommentPanelModel::setText(const QString &text)
{
    if (assignLimitedText(m_text, text, maxLength()))
        Q_EMIT textChanged();
}

// Empties the list and notice even if the same id comes back under a new serial, and loads nothing
// itself. The open state and the typed text are kept.
void BottlesCommentPanelModel::setBottle(std::optional<QString> bottleId, quint64 serial)
{
    // Taken before the id changes, because shown() depends on it. Going from one bottle to another
    // in an open panel leaves shown() true, so no signal is sent; going to no bottle sends one.
    const bool wasShown = shown();
    m_bottleId = std::move(bottleId);
    m_serial = serial;
    m_list.replace({});
    setNotice({});
    if (shown() != wasShown)
        Q_EMIT shownChanged();
}

void BottlesCommentPanelModel::open()
{
    if (!m_bottleId)
        return;
    // Calling open() on an open panel skips the signal but still loads, so it also serves as a
    // refresh.
    if (!m_open) {
        m_open = true;
        Q_EMIT shownChanged();
    }
    load(*m_bottleId, m_serial);
}

void BottlesCommentPanelModel::close()
{
    if (!m_open)
        return;
    // Without a bottle the panel was not on show even though m_open was set, so closing it then
    // changes nothing visible.
    const bool wasShown = shown();
    m_open = false;
    if (wasShown)
        Q_EMIT shownChanged();
}

QCoro::Task<> BottlesCommentPanelModel::load(QString bottleId, quint64 serial)
{
    QPointer<BottlesCommentPanelModel> self(this);
    const ServiceResult result =
        co_await BottleCalls::listComments(m_stores->api, m_stores->auth, bottleId);
    // If the load began with serial 4 and setBottle() has since set 5, this answer belongs to the
    // earlier bottle and is dropped. The pointer is tested first, since m_serial may be read only
    // while the object lives.
    if (!self || serial != m_serial)
        co_return;
    // A failed load shows an empty list.
    m_list.replace(result.ok() ? commentsOf(result) : QList<BottleComment>());
}

void BottlesCommentPanelModel::send()
{
    const QString content = trimmedText(m_text);
    // m_posting blocks a second press: post() sets it before its first wait, and the task starts
    // running as soon as it is called.
    if (!m_bottleId || content.isEmpty() || m_posting)
        return;
    post(*m_bottleId, m_serial, content);
}

QCoro::Task<> BottlesCommentPanelModel::post(QString bottleId, quint64 serial, QString content)
{
    QPointer<BottlesCommentPanelModel> self(this);
    m_posting = true;
    setNotice({});
    const ServiceResult posted =
        co_await BottleCalls::postComment(m_stores->api, m_stores->auth, bottleId, content);
    if (!self)
        co_return;
    // Lowered before the outcome is examined, so every path below allows another comment, even
    // while the list is still reloading.
    m_posting = false;
    if (!posted.ok()) {
        // The typed text is not cleared on failure, so it can be sent again. The self-harm check
        // reads the posted copy, not the field, which may have changed.
        const QString failure = errorMessage(posted.error());
        m_dialogs.notify(QStringLiteral("评论失败"),
                         speaksOfSelfHarm(content) ? withCrisisResources(failure) : failure);
        co_return;
    }
    setText({});
    // The post succeeded either way, but its notice is shown only under the bottle it was about.
    // An accepted comment without self-harm sets an empty notice.
    if (serial == m_serial) {
        const PostedAnswer answer = PostedAnswer::fromJson(posted.data());
        QString notice = answer.held ? heldNotice(answer) : QString();
        // Whatever the service made of it, a comment of self-harm is answered with the numbers.
        if (speaksOfSelfHarm(content))
            notice = withCrisisResources(notice);
        setNotice(notice);
    }
    const ServiceResult reloaded =
        co_await BottleCalls::listComments(m_stores->api, m_stores->auth, bottleId);
    if (!self)
        co_return;
    // Unlike load(), a failed reload leaves the list as it was and reports the error in a dialog.
    if (!reloaded.ok()) {
        m_dialogs.notify(QStringLiteral("评论失败"), errorMessage(reloaded.error()));
        co_return;
    }
    if (serial == m_serial)
        m_list.replace(commentsOf(reloaded));
}
