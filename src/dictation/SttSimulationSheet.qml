pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../widgets/Tint.js" as Tint

// The modal dictation sheet: listens, "recognises" its target text word by word, then hands the
// whole transcript to onResult and closes. Closed early, it hands over nothing.
Popup {
    id: sheet
    objectName: "sttSheet"

    property string fieldKey
    property string label
    property string targetText
    property var onResult: null

    property string transcript: ""
    property string status: "Nasłuchiwanie głosu..."
    property bool done: false
    property real wave: 0
    readonly property real timeScale: SttSimulator.timeScale

    property var _words: []
    property int _wordIndex: 0
    // False from the moment the sheet starts to close: late timers then do nothing.
    property bool _live: false
    property bool _delivered: false

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    topPadding: 0
    bottomPadding: 0

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250 * sheet.timeScale; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 * sheet.timeScale }
    }

    Overlay.modal: Rectangle { color: "#52000000" }

    // Focus goes back to the control that opened the sheet.
    property Item _focusBefore: null
    onClosed: if (_focusBefore) _focusBefore.forceActiveFocus(Qt.TabFocusReason)
    onAboutToShow: {
        _focusBefore = parent ? parent.Window.activeFocusItem : null
        _live = true
        listenTimer.start()
    }
    onAboutToHide: stopAll()

    function stopAll() {
        _live = false
        listenTimer.stop()
        wordTimer.stop()
        handOverTimer.stop()
        waveAnimation.stop()
    }

    function startRecognising() {
        if (!_live)
            return
        status = "Rozpoznawanie mowy..."
        _words = SttSimulator.words(targetText)
        _wordIndex = 0
        wordTimer.start()
    }

    function nextWord() {
        if (!_live) {
            wordTimer.stop()
            return
        }
        if (_wordIndex < _words.length) {
            transcript += (_wordIndex > 0 ? " " : "") + _words[_wordIndex]
            ++_wordIndex
            return
        }
        wordTimer.stop()
        status = "Ukończono rozpoznawanie"
        done = true
        waveAnimation.stop()
        handOverTimer.start()
    }

    function handOver() {
        if (!_live || _delivered)
            return
        _delivered = true
        const text = transcript
        const callback = onResult
        close()
        if (typeof callback === "function")
            callback(text)
    }

    Timer { id: listenTimer; interval: 800 * sheet.timeScale; onTriggered: sheet.startRecognising() }
    Timer { id: wordTimer; interval: 200 * sheet.timeScale; repeat: true; onTriggered: sheet.nextWord() }
    Timer { id: handOverTimer; interval: 800 * sheet.timeScale; onTriggered: sheet.handOver() }

    SequentialAnimation {
        id: waveAnimation
        running: sheet._live && !sheet.done
        loops: Animation.Infinite
        NumberAnimation { target: sheet; property: "wave"; from: 0; to: 1; duration: 1000 }
        NumberAnimation { target: sheet; property: "wave"; from: 1; to: 0; duration: 1000 }
    }

    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 28
            offsetY: -5
            blur: 20
            color: "#26000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: Theme.surface
            // Square off the bottom corners: only the top ones are rounded.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
        }
    }

    contentItem: Column {
        id: column
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        // qmllint disable type
        // Qt 6.4's type files give Qt.inputMethod as a plain QObject.
        bottomPadding: 32 + (Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0)
        // qmllint enable type
        readonly property real innerWidth: sheet.width - leftPadding - rightPadding

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: Tint.alpha(Theme.onSurfaceVariant, 0.4)
        }
        Item { width: 1; height: 24 }
        Text {
            width: column.innerWidth
            horizontalAlignment: Text.AlignHCenter
            text: "Wprowadzanie głosowe"
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "sttFieldLabel"
            width: column.innerWidth
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Pole: " + sheet.label
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Item { width: 1; height: 32 }
        Item {
            width: column.innerWidth
            height: 65
            Row {
                objectName: "sttLevelMeter"
                visible: !sheet.done
                anchors.centerIn: parent
                spacing: 8
                Repeater {
                    model: [0.3, 0.6, 0.8, 1.0, 0.8, 0.6, 0.3]
                    Rectangle {
                        required property real modelData
                        required property int index
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6
                        height: 15 + 50 * modelData * sheet.wave
                        radius: 3
                        color: Tint.alpha(Theme.primary, 0.8 - 0.1 * (index % 3))
                    }
                }
            }
            Icon {
                objectName: "sttDoneIcon"
                visible: sheet.done
                anchors.centerIn: parent
                name: "check_circle"
                size: 64
                color: Theme.primary
            }
        }
        Item { width: 1; height: 32 }
        Text {
            objectName: "sttStatus"
            width: column.innerWidth
            horizontalAlignment: Text.AlignHCenter
            text: sheet.status
            Accessible.role: Accessible.StatusBar
            Accessible.name: sheet.status
            font.pixelSize: Theme.bodySmall.pixelSize
            font.weight: Font.DemiBold
            font.letterSpacing: 1.1
            color: sheet.done ? Theme.primary : Theme.secondary
        }
        Item { width: 1; height: 16 }
        Rectangle {
            width: column.innerWidth
            height: Math.max(100, Math.min(150, transcriptText.implicitHeight + 40))
            radius: 16
            color: Tint.alpha(Theme.surfaceContainerHighest, 0.5)
            border.width: 1
            border.color: Tint.alpha(Theme.outlineVariant, 0.5)
            clip: true

            Flickable {
                id: transcriptView
                objectName: "sttTranscriptView"
                anchors.fill: parent
                anchors.margins: 20
                contentWidth: width
                contentHeight: transcriptText.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // Keep the newest words in view.
                onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                onHeightChanged: contentY = Math.max(0, contentHeight - height)

                Text {
                    id: transcriptText
                    objectName: "sttTranscript"
                    width: transcriptView.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: sheet.transcript.length > 0 ? sheet.transcript : "Zacznij mówić..."
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    font.italic: sheet.transcript.length === 0
                    lineHeight: 1.4
                    color: sheet.transcript.length > 0 ? Theme.onSurface
                                                       : Tint.alpha(Theme.onSurfaceVariant, 0.6)
                }
            }
        }
        Item { width: 1; height: 16 }
        Button {
            id: cancelButton
            objectName: "sttCancel"
            width: column.innerWidth
            height: Math.max(48, implicitHeight)
            flat: true
            text: "Anuluj"
            font.capitalization: Font.MixedCase
            font.pixelSize: Theme.labelLarge.pixelSize
            Material.foreground: Theme.primary
            background: Rectangle {
                implicitHeight: 48
                radius: 12
                color: cancelButton.down ? Tint.alpha(Theme.primary, 0.12)
                                         : (cancelButton.hovered ? Tint.alpha(Theme.primary, 0.06) : "transparent")
                border.width: 1
                border.color: Theme.outline
            }
            onClicked: sheet.close()
            // Focused while the sheet listens: Enter, Space or Escape stop it.
            focus: true
            Keys.onReturnPressed: sheet.close()
            Keys.onEnterPressed: sheet.close()
            FocusRing { radius: 14; outset: 0 }
        }
    }
}
