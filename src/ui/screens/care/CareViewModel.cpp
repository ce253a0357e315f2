#include "CareViewModel.h"

#include "ui/app/Routes.h"
#include "insights/SelfHelp.h"

#include <QVariantMap>

CareViewModel::CareViewModel(QObject *parent)
    : QObject(parent)
{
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

QVariantList CareViewModel::suggestions()
{
    QVariantList list;
    for (const SelfHelpItem &item : SELF_HELP) {
        list.append(QVariantMap{{QStringLiteral("icon"), item.icon},
                                {QStringLiteral("title"), item.title},
                                {QStringLiteral("desc"), item.desc}});
    }
    return list;
}

QString CareViewModel::donePath()
{
    return Routes::TABS_PATH.toString();
}
