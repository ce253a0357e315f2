// Runs the program exactly as main() does and quits after the first swapped frame in which the
// today tab is up, printing "first-frame-ns: N" (CLOCK_MONOTONIC) so the caller can time it
// from the moment it started the process, and then "rss-kb: N", its resident memory then.
// With --visit-every-tab first, it goes on to select every tab in turn, waits for a frame that
// shows each, and prints its resident memory only after the last.
#include "program/AppStartup.h"
#include "ProcessMemory.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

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

// A tab's loader, visible with its screen made; a gate in front hides it.
bool tabShown(QQuickWindow &window, const QString &route)
{
    const QQuickItem *tab = findItem(window.contentItem(), u"tab-" + route);
    return tab && tab->isVisible() && !tab->childItems().isEmpty();
}

// Selects the tabs one after another, each once the frame before showed the one selected last.
class TabVisit
{
public:
    // True once a frame has shown every tab.
    bool step(QQuickWindow &window)
    {
        QQuickItem *frame = findItem(window.contentItem(), QStringLiteral("tabFrame"));
        QObject *tabs = frame ? frame->property("tabs").value<QObject *>() : nullptr;
        if (!tabs)
            return false;
        if (m_routes.empty()) {
            for (const QString &route : tabs->property("routes").toStringList())
                m_routes.push_back(route);
        }
        if (!tabShown(window, m_routes[m_next]))
            return false;
        if (++m_next == m_routes.size())
            return true;
        // After this frame's checks, not inside them.
        QMetaObject::invokeMethod(
            tabs, [tabs, index = int(m_next)] { tabs->setProperty("currentIndex", index); },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::vector<QString> m_routes;
    size_t m_next = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool visitEveryTab = argc > 1 && std::strcmp(argv[1], "--visit-every-tab") == 0;
    std::vector<char *> arguments(argv, argv + argc);
    if (visitEveryTab)
        arguments.erase(arguments.begin() + 1);
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    StartupOptions options;
    TabVisit visit;
    bool timed = false;
    options.quitAfterFrame = [&](QQuickWindow &window) {
        if (!timed) {
            if (!tabShown(window, QStringLiteral("index")))
                return false;
            timed = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns: %lld\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec);
        }
        if (visitEveryTab && !visit.step(window))
            return false;
        std::printf("rss-kb: %lld\n", residentKilobytes());
        std::fflush(stdout);
        return true;
    };
    return runApplication(count, arguments.data(), options);
}
