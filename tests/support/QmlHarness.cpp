/*
 * Creates real QML from text on its own engine, shows it in a window and lets a test find and
 * press its items. load() is the one way in: loadFrame() only writes the QML for the frame and its
 * gates, then passes it on. One root item is held at a time, which router() reads and the next
 * successful load() replaces. The searches walk visual children from the item they are given.
 */
#include "QmlHarness.h"

#include "program/AppContext.h"
#include "ui/app/IconImageProvider.h"
#include "ui/app/Router.h"

#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QTest>

// A statically linked QML plugin has to be imported by name, or `import Aurelo` finds no types.
Q_IMPORT_QML_PLUGIN(AureloPlugin)

QmlHarness::QmlHarness(int width, int height)
    : m_window(std::make_unique<QQuickWindow>())
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    registerIconProvider(m_engine);
    m_window->resize(width, height);
    m_window->setColor(Qt::white);
}

QmlHarness::QmlHarness(AppContext &context, int width, int height)
    : QmlHarness(width, height)
{
    context.exposeTo(m_engine);
}

QmlHarness::~QmlHarness()
{
    // The visual parent given in load() does not own the item, so it is deleted here, while the
    // window and engine still stand.
    delete m_root;
}

QQuickItem *QmlHarness::load(const QByteArray &qml)
{
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/Harness.qml")));
    QObject *object = component.create();
    if (!object) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    // The old root goes only once the new one has proved to be an item, so a failed load leaves
    // the previous one in place.
    delete m_root;
    m_root = item;
    item->setParentItem(m_window->contentItem());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    return item;
}

QQuickItem *QmlHarness::loadFrame(const FrameOptions &options)
{
    QByteArray frame = options.routeRequests ? "Router { id: router; requests: RouteRequests }\n"
                                             : "Router { id: router }\n";
    frame += "AppFrame { anchors.fill: parent; router: router }\n";
    // The alias lifts the router to the root object, where router() looks it up. The onboarding
    // body has no alias, so router() returns nullptr there.
    QByteArray body;
    if (options.onboardingGate)
        body = "OnboardingGate {\nanchors.fill: parent\nItem {\n" + frame + "}\n}\n";
    else if (options.lockGate)
        body = "property alias router: router\nItem {\nanchors.fill: parent\n" + frame + "}\n";
    else
        body = "property alias router: router\n" + frame;
    QByteArray qml = "import QtQuick\nimport Aurelo\n";
    qml += options.lockGate ? "LockGate {\n" : "Item {\n";
    qml += "width: " + QByteArray::number(m_window->width()) +
           "; height: " + QByteArray::number(m_window->height()) + "\n";
    if (options.lockGate && !options.appLock.isEmpty())
        qml += "appLock: " + options.appLock + "\n";
    return load(qml + body + "}\n");
}

Router *QmlHarness::router() const
{
    return m_root ? m_root->property("router").value<Router *>() : nullptr;
}

QQuickItem *QmlHarness::find(const QString &objectName) const
{
    return findItem(m_window->contentItem(), objectName);
}

QQuickItem *QmlHarness::findItem(QQuickItem *root, const QString &objectName)
{
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Unlike findItem(), this does not test `root` itself, only what lies below it. isVisible() is
// false as well when an ancestor is hidden.
QQuickItem *QmlHarness::findVisible(QQuickItem *root, const QString &objectName)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == objectName && child->isVisible())
            return child;
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

QImage QmlHarness::grab()
{
    return m_window->grabWindow();
}

void QmlHarness::settle(QQuickWindow &window)
{
    // A grab runs the frame's polish step (where positioners and layouts do their work) before it
    // renders, at once rather than when the frame timer comes.
    (void)window.grabWindow();
}

bool QmlHarness::click(QQuickItem *item)
{
    if (!item)
        return false;
    settle();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}
