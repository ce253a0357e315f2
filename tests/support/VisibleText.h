#pragma once

#include "support/QmlHarness.h"

#include <QQuickItem>

// The text of the item named `objectName` on view under `root`; "<none>" when none is, so a
// comparison shows that it was missing.
inline QString visibleText(QQuickItem *root, const char *objectName)
{
    QQuickItem *item = QmlHarness::findVisible(root, QString::fromLatin1(objectName));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}
