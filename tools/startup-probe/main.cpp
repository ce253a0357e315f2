// Runs the program exactly as main() does and quits after the first swapped frame in which the
// today tab is up, printing "first-frame-ns: N" (CLOCK_MONOTONIC) so the caller can time it
// from the moment it started the process.
#include "program/AppStartup.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(AureloPlugin)

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The today tab's loader, visible with its screen made; a gate in front hides it.
bool todayTabShown(QQuickWindow &window)
{
    const QQuickItem *tab = findItem(window.contentItem(), QStringLiteral("tab-index"));
    return tab && tab->isVisible() && !tab->childItems().isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    StartupOptions options;
    options.quitAfterFrame = [](QQuickWindow &window) {
        if (!todayTabShown(window))
            return false;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame-ns: %lld\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec);
        std::fflush(stdout);
        return true;
    };
    return runApplication(argc, argv, options);
}
