/*
 * Supplies the fixed words of the care screen and handles its one changing value, the number just
 * copied. copyNumber checks the number, puts it on the clipboard, sets the value and starts a
 * one-shot timer whose timeout empties it again.
 */
#include "CareViewModel.h"

#include "base/AssignIfChanged.h"
#include "insights/SelfHelp.h"
#include "ui/app/Routes.h"
#include "ui/components/HotlineText.h"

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
    // Built afresh on each call, in the order of SELF_HELP.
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
    return QStringLiteral(
        "如果你有伤害自己的念头，请拨打全国心理援助热线 12356（多数地区 24 小时）；"
        "情况紧急请拨打 110 或 120。");
}

QStringList CareViewModel::hotlineNumbers()
{
    return HotlineText::numbers();
}

QString CareViewModel::hotlineLinked()
{
    // Starts from hotline(), so both wordings stay the same. The replacement below looks for "多数地区
    // 24" literally and does nothing if that sentence is reworded.
    QString text = HotlineText::marked(hotline(), QStringLiteral("<a href=\"%1\">%1</a>"));
    // "（多数地区 24 小时）" reads as one word: word joiners and a no-break space keep it whole.
    text.replace(QStringLiteral("多数地区 24"),
                 QStringLiteral("多\u2060数\u2060地\u2060区&nbsp;24"));
    return text;
}

QString CareViewModel::copiedLabel()
{
    return QStringLiteral("已复制");
}

bool CareViewModel::copyNumber(const QString &number)
{
    // Checked before the clipboard is touched, so a refused text leaves it and the current note as
    // they were.
    if (!hotlineNumbers().contains(number))
        return false;
    QGuiApplication::clipboard()->setText(number);
    setCopiedNumber(number);
    // Starting a running timer begins its wait again: copies at 0 ms and 1500 ms clear the note at
    // 3500 ms, even when both are the same number.
    m_copiedTimer.start();
    return true;
}

void CareViewModel::setCopiedNumber(const QString &number)
{
    assignIfChanged(this, m_copiedNumber, number, &CareViewModel::copiedNumberChanged);
}
