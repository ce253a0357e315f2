pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The label over a day row, e.g. 最开心的一天.
AppText {
    color: Theme.colors.textMuted
    font.pixelSize: Theme.fontSize.caption
    font.weight: 600
}
