pragma ComponentBehavior: Bound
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

    OnboardingPages {
        anchors.fill: parent
        visible: model.showsPages
        gateModel: model
    }
}
