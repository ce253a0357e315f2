pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// One figure of the report on its panel: a lead line, then the figure with its unit, or the
// content given instead, then a closing line. Everything centred.
Rectangle {
    id: root

    property string lead
    // Empty: no big figure.
    property string figure
    property color figureColor: Theme.colors.text
    property string unit
    // Empty: no closing line.
    property string closing
    default property alias content: extra.data

    implicitHeight: column.implicitHeight + 2 * Theme.spacing.xl
    radius: Theme.radius.lg
    color: Theme.colors.surface

    Column {
        id: column
        x: Theme.spacing.xl
        y: Theme.spacing.xl
        width: root.width - 2 * Theme.spacing.xl

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.lead
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
        }
        Item {
            width: parent.width
            height: figureText.implicitHeight + 2 * Theme.spacing.sm
            visible: root.figure !== ""

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                y: Theme.spacing.sm

                AppText {
                    id: figureText
                    objectName: root.objectName + "Figure"
                    text: root.figure
                    color: root.figureColor
                    font.pixelSize: 56
                    font.weight: 900
                }
                AppText {
                    anchors.baseline: figureText.baseline
                    visible: root.unit !== ""
                    text: root.unit
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.subtitle
                    font.weight: 700
                }
            }
        }
        Item {
            id: extra
            width: parent.width
            height: childrenRect.height
        }
        AppText {
            objectName: root.objectName + "Closing"
            width: parent.width
            visible: root.closing !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.closing
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
        }
    }
}
