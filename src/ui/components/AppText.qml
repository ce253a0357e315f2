pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The one text element: plain text in the program's CJK family, wrapping at word boundaries, or
// anywhere in a text with a run too long to keep whole (LongRun).
// `pieces` run together, so a caller writes ["共", days, "天"] instead of building the text.
// `lines` > 0 cuts the text after that many lines with an ellipsis.
Text {
    id: root

    property var pieces: []
    property int lines: 0

    text: root.pieces.join("")
    textFormat: Text.PlainText
    color: "black"
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Normal
    wrapMode: LongRun.in(root.text) ? Text.WrapAnywhere : Text.Wrap
    maximumLineCount: root.lines > 0 ? root.lines : undefined
    elide: root.lines > 0 ? Text.ElideRight : Text.ElideNone
    // Read by a screen reader as what it says; a control's own label sets ignored.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
