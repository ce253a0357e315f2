/*
 * Supplies the care screen's fixed wording, its suggestions and its hotline links, and runs the
 * feedback after a copy. The texts are static and built anew on each read; the one piece of
 * changing state is the copied number, which copyNumber sets and a single-shot timer empties.
 * hotlineNumbers feeds both the links in hotlineLinked and the check in copyNumber, so a number
 * shown as a link is also one that can be copied.
 */
#include "CareViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/app/Routes.h"
#include "insights/SelfHelp.h"

#include <QClipboard>
#include <QGuiApplication>

CareViewModel::CareViewModel(QObject *parent)
    : QObject(parent)
{
    m_copiedTimer.setSingleShot(true);
    m_copiedTimer.setInterval(copiedShownMs);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] { setCopiedNumber({}); });
}

QString CareViewModel::title()
{
    return QStringLiteral("谢谢你，把它记了下来");
}

QString CareViewModel::message()
{
    return QStringLiteral("今天真的很不容易吧。难过的感觉是真实的，你不必独自扛着。\n"
                          "先别急着做什么，我陪你待一会儿。");
}

QString CareViewModel::sectionLabel()
{
    return QStringLiteral("试试这些");
}

QString CareViewModel::doneLabel()
{
    return QStringLiteral("我好一点了");
}

QList<CareSuggestion> CareViewModel::suggestions()
{
    QList<CareSuggestion> list;
    for (const SelfHelpItem &item : SELF_HELP)
        list.append({item.icon, item.title, item.desc});
    return list;
}

QString CareViewModel::donePath()
{
    return Routes::TABS_PATH.toString();
}

QString CareViewModel::hotline()
{
    return QStringLiteral("如果你有伤害自己的念头，请拨打 12356 心理援助热线（24 小时）；"
                          "情况紧急请拨打 110 或 120。");
}

QStringList CareViewModel::hotlineNumbers()
{
    return {QStringLiteral("12356"), QStringLiteral("110"), QStringLiteral("120")};
}

QString CareViewModel::hotlineLinked()
{
    // Whole words only: each number stands between spaces or before the closing stop.
    QString text = hotline();
    // Each pass edits the text the last one left. An inserted link has its one space before href,
    // so a later search for " 110" cannot match inside it.
    for (const QString &number : hotlineNumbers()) {
        const QString spaced = u' ' + number;
        const qsizetype at = text.indexOf(spaced);
        // The match starts at the space, so at + 1 keeps the space and replaces the digits alone.
        if (at >= 0)
            text.replace(at + 1, number.size(),
                         QStringLiteral("<a href=\"%1\">%1</a>").arg(number));
    }
    // "（24 小时）" reads as one word: a no-break space (as an entity: styled text folds a plain
    // one into a space) and a word joiner keep it on one line.
    text.replace(QStringLiteral("24 小时"), QStringLiteral("24&nbsp;小\u2060时"));
    return text;
}

QString CareViewModel::copiedLabel()
{
    return QStringLiteral("已复制");
}

bool CareViewModel::copyNumber(const QString &number)
{
    if (!hotlineNumbers().contains(number))
        return false;
    QGuiApplication::clipboard()->setText(number);
    setCopiedNumber(number);
    // Starting a running timer restarts it: after copies at 0 ms and 1500 ms the number is emptied
    // at 3500 ms, not 2000.
    m_copiedTimer.start();
    return true;
}

void CareViewModel::setCopiedNumber(const QString &number)
{
    assignIfChanged(this, m_copiedNumber, number, &CareViewModel::copiedNumberChanged);
}
