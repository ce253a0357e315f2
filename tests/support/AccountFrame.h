#pragma once

#include "ui/app/Router.h"
#include "support/AccountTestContext.h"
#include "support/QmlHarness.h"

#include <QTest>

// The real frame on an AccountTestContext, past the introduction, for the tests of the sign-in,
// reset and profile screens: items found among those on view, pressed and typed as a user would.
struct AccountFrame
{
    AccountFrame()
        : harness(world.context)
    {
        world.context.settings().setOnboarded(true);
    }

    // Loads the frame on the today tab; false when it did not load.
    bool load()
    {
        root = harness.loadFrame();
        if (!root)
            return false;
        router = harness.router();
        return router != nullptr;
    }

    [[nodiscard]] QQuickItem *visible(const QString &objectName) const
    {
        return QmlHarness::findVisible(root, objectName);
    }
    // Popups (the dialogs) live outside the screens.
    [[nodiscard]] QQuickItem *anywhere(const QString &objectName) const
    {
        return harness.find(objectName);
    }
    bool click(QQuickItem *item) { return harness.click(item); }
    bool click(const QString &objectName) { return click(visible(objectName)); }
    // Clicks into the field, then types as on a keyboard.
    bool type(const QString &objectName, const QString &text)
    {
        if (!click(objectName))
            return false;
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &harness.window(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        return true;
    }
    // The dialog on show: its title, or empty when none is open.
    [[nodiscard]] QString dialogTitle() const
    {
        QQuickItem *title = anywhere(QStringLiteral("appDialogTitle"));
        return title && title->isVisible() ? title->property("text").toString() : QString();
    }

    AccountTestContext world;
    QmlHarness harness;
    QQuickItem *root = nullptr;
    Router *router = nullptr;
};
