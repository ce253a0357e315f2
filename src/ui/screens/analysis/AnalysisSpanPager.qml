import QtQuick
import Aurelo

// The shown span's title between the arrows that page to the span before and after it.
Item {
    id: root

    required property AnalysisViewModel paging

    implicitHeight: Math.max(back.implicitHeight, title.implicitHeight)

    PagerArrow {
        id: back
        objectName: "analysisBack"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        glyph: "chevron-back"
        text: root.paging.backLabel
        enabled: root.paging.canGoBack
        fallbackFocus: forward
        onClicked: root.paging.goBack()
    }
    AppText {
        id: title
        objectName: "analysisSpanTitle"
        anchors.centerIn: parent
        text: root.paging.spanTitle
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.body
        font.weight: 700
    }
    PagerArrow {
        id: forward
        objectName: "analysisForward"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        glyph: "chevron-forward"
        text: root.paging.forwardLabel
        enabled: root.paging.canGoForward
        fallbackFocus: back
        onClicked: root.paging.goForward()
    }
}
