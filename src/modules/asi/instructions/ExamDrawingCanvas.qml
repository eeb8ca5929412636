import QtQuick
import Korvena
import "../../../widgets/Tint.js" as Tint

// A framed illustration: the image centred, scaled down to fit, never enlarged.
// `source` is an asset path such as "assets/images/atos_reflex.png" or any URL.
Item {
    id: root
    property string source
    property real canvasHeight: 200
    readonly property alias image: image

    readonly property url imageUrl: source.length === 0 ? ""
        : (source.indexOf(":") >= 0 ? source : "qrc:/" + source)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: canvasHeight + 16

    Rectangle {
        id: frame
        y: 8
        width: root.width
        height: root.canvasHeight
        radius: 12
        color: Tint.alpha(Theme.surfaceContainerHighest, 0.3)
        border.width: 1
        border.color: Tint.alpha(Theme.outlineVariant, 0.4)
        clip: true

        Image {
            id: image
            objectName: "drawingImage"
            anchors.centerIn: parent
            source: root.imageUrl
            fillMode: Image.PreserveAspectFit
            width: Math.min(sourceSize.width, frame.width)
            height: Math.min(sourceSize.height, frame.height)
            smooth: true
            mipmap: true
        }
    }
}
