pragma ComponentBehavior: Bound
import QtQuick
import Korvena

// The lines of an interpretation or warning box: one bullet row per line, or a plain paragraph
// when the text is a single line that does not start with one of `plainUnless`.
Column {
    id: root
    property string text
    property string bullet: "•"
    // A single line starting with one of these is still shown as a bulleted row.
    property var plainUnless: ["•"]
    property int weight: Font.Normal
    property color color: Theme.onSurface

    readonly property var lines: splitLines(text)
    readonly property bool plain: lines.length === 1 && !startsWithAny(lines[0], plainUnless)
    // What each row shows after its bullet: a leading "•", "⚠" or "-" (one text unit) is dropped.
    readonly property var shownLines: plain ? lines : lines.map(stripMarker)
    readonly property alias rowCount: rows.count

    function splitLines(t) {
        if (!t)
            return []
        return t.split("\n").map(function(l) { return l.trim() }).filter(function(l) { return l.length > 0 })
    }
    function startsWithAny(line, marks) {
        for (let i = 0; i < marks.length; ++i) {
            if (line.startsWith(marks[i]))
                return true
        }
        return false
    }
    function stripMarker(line) {
        const first = line.charAt(0)
        return first === "•" || first === "⚠" || first === "-" ? line.substring(1).trim() : line
    }

    width: parent ? parent.width : implicitWidth
    visible: lines.length > 0

    Text {
        objectName: "plainText"
        visible: root.plain
        width: root.width
        text: root.plain ? root.lines[0] : ""
        wrapMode: Text.Wrap
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: root.weight
        lineHeight: 1.4
        color: root.color
    }

    Repeater {
        id: rows
        model: root.plain ? [] : root.shownLines
        Row {
            id: row
            required property string modelData
            width: root.width
            bottomPadding: Theme.spacingXS
            Text {
                id: mark
                text: root.bullet + " "
                font.pixelSize: Theme.bodySmall.pixelSize
                font.weight: Font.Bold
                lineHeight: 1.4
                color: root.color
            }
            Text {
                width: row.width - mark.width
                text: row.modelData
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySmall.pixelSize
                font.weight: root.weight
                lineHeight: 1.4
                color: root.color
            }
        }
    }
}
