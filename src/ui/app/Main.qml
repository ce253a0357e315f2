// Not bound: the onboarding gate makes the screen stack from a component declared here.
import QtQuick
import Aurelo

// The one window. Its title and sizes come from the start-up configuration, which also shows it.
Window {
    id: window
    objectName: "mainWindow"
    visible: false
    color: Theme.colors.bg

    LockGate {
        anchors.fill: parent

        OnboardingGate {
            anchors.fill: parent

            // The screen stack, router included, so it starts anew after the introduction.
            Item {
                Router {
                    id: router
                    objectName: "router"
                    requests: RouteRequests
                }

                AppFrame {
                    anchors.fill: parent
                    router: router
                }
            }
        }
    }
}
