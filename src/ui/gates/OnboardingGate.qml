// Not bound: Qt 6.4 will not let a loader make a bound inline component.
import QtQuick
import Aurelo

// Shows the introduction instead of what it wraps until onboarding is done. The content is a
// component, made afresh when the introduction ends, so the stack starts anew on the today tab.
Item {
    id: gate
    objectName: "onboardingGate"

    default property Component content

    OnboardingGateModel {
        id: model
        settings: SettingsStore
    }

    Loader {
        objectName: "onboardingContent"
        anchors.fill: parent
        active: !model.showsPages
        sourceComponent: gate.content
    }

    // Loaded by address and only when shown: most starts never need the pages, and naming the
    // type here would load their controls at every start.
    Loader {
        anchors.fill: parent
        active: model.showsPages
        Component.onCompleted: setSource("OnboardingPages.qml", { gateModel: model })
    }
}
