/*
 * Carries a drift bottle from the typed draft to the service's verdict. submit() hands the trimmed
 * text to throwBottle(), which ends in one of three ways: a failure dialog over the kept draft, a
 * result shown inside the sheet, or a closed sheet with a dialog. The in-sheet result is for
 * bottles held for review or touching on self-harm. A result that is not empty also blocks further
 * throws until open() clears it.
 */
#include "BottlesThrowSheetModel.h"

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

BottlesThrowSheetModel::BottlesThrowSheetModel(DialogQueue &dialogs, QObject *parent)
    : QObject(parent)
    , m_dialogs(dialogs)
{ }

void BottlesThrowSheetModel::attach(Stores stores)
{
    m_stores.emplace(stores);
}

QString BottlesThrowSheetModel::title()
{
    return QStringLiteral("扔个漂流瓶");
}

QString BottlesThrowSheetModel::placeholder()
{
    return QStringLiteral("写下此刻想说的话，吐槽、心事、鼓励都可以…");
}

QString BottlesThrowSheetModel::throwLabel()
{
    return QStringLiteral("扔出去");
}

QString BottlesThrowSheetModel::cancelLabel()
{
    return QStringLiteral("取消");
}

QString BottlesThrowSheetModel::doneLabel()
{
    return QStringLiteral("知道了");
}

QString BottlesThrowSheetModel::resultStyled() const
{
    return HotlineText::marked(m_result);
}

void BottlesThrowSheetModel::setResult(const QString &result)
{
    assignIfChanged(this, m_result, result, &BottlesThrowSheetModel::resultChanged);
}

void BottlesThrowSheetModel::setText(const QString &text)
{
    if (assignLimitedText(m_text, text, maxLength()))
        Q_EMIT textChanged();
}

QString BottlesThrowSheetModel::counterText() const
{
    // Counts with visibleLength() rather than QString::size(), which counts UTF-16 units and gives
    // 2 for a single 🌊.
    return QString::number(visibleLength(m_text)) + u'/' + QString::number(maxLength());
}

void BottlesThrowSheetModel::setOpen(bool open)
{
    assignIfChanged(this, m_open, open, &BottlesThrowSheetModel::openChanged);
}

void BottlesThrowSheetModel::open()
{
    // Without this, submit() would go on refusing because of the previous bottle's result. The
    // draft is left alone, so text from an earlier visit is still there.
    setResult({});
    setOpen(true);
}

void BottlesThrowSheetModel::close()
{
    // Only hides the sheet: the draft stays, and a throw on its way carries on and may open the
    // sheet again.
    setOpen(false);
}

void BottlesThrowSheetModel::submit()
{
    const QString content = trimmedText(m_text);
    // A result on show means the bottle has already been dealt with, so the sheet then only waits
    // to be dismissed.
    if (!m_open || content.isEmpty() || m_throwing || !m_result.isEmpty())
        return;
    throwBottle(content);
}

QCoro::Task<> BottlesThrowSheetModel::throwBottle(QString content)
{
    QPointer<BottlesThrowSheetModel> self(this);
    // Set before the wait so that another submit() is turned away while this one runs.
    m_throwing = true;
    Q_EMIT throwingChanged();
    const ServiceResult result =
        co_await BottleCalls::throwBottle(m_stores->api, m_stores->auth, content);
    if (!self)
        co_return;
    // Lowered ahead of all the outcomes below, so none of them can leave the sheet stuck in its
    // sending state.
    m_throwing = false;
    Q_EMIT throwingChanged();
    if (!result.ok()) {
        // The sheet stays open with the text, to try again; a text of self-harm gets the numbers.
        const QString failure = errorMessage(result.error());
        m_dialogs.notify(QStringLiteral("没扔出去"),
                         speaksOfSelfHarm(content) ? withCrisisResources(failure) : failure);
        co_return;
    }
    setText({});
    const PostedAnswer answer = PostedAnswer::fromJson(result.data());
    // Whatever the service made of it, a bottle of self-harm is answered with the numbers.
    const bool crisis = answer.crisis || speaksOfSelfHarm(content);
    // Either flag alone is enough: a bottle the service accepted still gets an in-sheet answer
    // when its text speaks of self-harm.
    if (answer.held || crisis) {
        QString words = answer.message.trimmed();
        // The default sentence speaks of review, so it is used only for a held bottle. With a
        // blank message and only the crisis flag set, words stays empty and withCrisisResources()
        // supplies the answer.
        if (words.isEmpty() && answer.held)
            words = QStringLiteral("你的漂流瓶需要先经过审核，通过后才会漂向大海。");
        // Shown in the sheet, opened again if it was closed while the bottle was on its way;
        // not once the user has signed out meanwhile.
        if (!m_open && !m_stores->auth.isAuthed())
            co_return;
        // The result is set before the sheet opens, so it never appears with the empty form first.
        // setOpen() is used because open() would clear the result again.
        setResult(crisis ? withCrisisResources(words) : words);
        setOpen(true);
        co_return;
    }
    // Reached only for a bottle neither held nor in crisis; the sheet closes before the dialog is
    // queued.
    setOpen(false);
    m_dialogs.notify(QStringLiteral("🌊"), answer.message);
}
