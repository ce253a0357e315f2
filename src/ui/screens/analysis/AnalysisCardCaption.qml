pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The first line of an analysis card.
AppText {
    color: Theme.colors.textMuted
    font.pixelSize: Theme.fontSize.caption
}
