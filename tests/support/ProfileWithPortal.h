#pragma once

#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/FakeFileChooserPortal.h"
#include "support/MemoryStorage.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"
#include "ui/screens/profile/ProfileViewModel.h"

#include <QTest>
#include <QUrl>

#include <optional>

// The profile model on its own stores, hydrated, asking a fake portal on a private bus for
// files; without the portal, the bus has no file chooser on it.
struct ProfileWithPortal
{
    explicit ProfileWithPortal(bool withPortal)
        : chooser(bus.client())
        , model({context.mood(), context.tags(), context.settings(), context.auth(),
                 context.notifications(), context.syncSchedule(), context.clock()})
    {
        if (withPortal)
            portal.emplace(bus.server());
        model.setFileChooser(&chooser);
        if (!QTest::qWaitFor(
                [this] { return context.mood().hasHydrated() && context.tags().hasHydrated(); }))
            qFatal("stores did not hydrate");
    }

    // The portal's next dialog picks `path`.
    void answerWith(const QString &path)
    {
        portal->next.uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }

    PrivateBus bus;
    std::optional<FakeFileChooserPortal> portal;
    PortalFileChooser chooser;
    MemoryStorage storage;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    ScriptedRandom random{{0.5, 0.25}};
    AppContext context{storage, clock, random};
    ProfileViewModel model;
};
