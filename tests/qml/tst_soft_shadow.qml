import QtQuick
import QtTest
import Korvena

Rectangle {
    id: root
    width: 320
    height: 240
    color: "white"

    // The shape is 200 x 100 at (60, 70) once moved down by offsetY; the blur reaches 10 px out.
    SoftShadow {
        id: shadow
        x: 60
        y: 60
        width: 200
        height: 100
        radius: 16
        offsetY: 10
        blur: 20
        color: "#80000000"
    }
    SoftShadow {
        id: tiny
        x: 10
        y: 200
        width: 4
        height: 4
        radius: 16
        blur: 20
        offsetY: 0
        color: "#80000000"
    }

    TestCase {
        name: "SoftShadow"
        when: windowShown

        function darkness(image, x, y) {
            const c = image.pixel(x, y)
            return 1 - (c.r + c.g + c.b) / 3
        }

        function init() {
            shadow.blur = 20
            shadow.color = "#80000000"
        }

        function test_blurred_shape_below_its_item() {
            waitForRendering(root)
            const image = grabImage(root)
            fuzzyCompare(darkness(image, 160, 120), 0.5, 0.05) // the middle: the full colour
            const edge = darkness(image, 160, 170)
            verify(edge > 0.12 && edge < 0.4, "fading at the bottom edge: " + edge)
            verify(darkness(image, 160, 176) < edge, "lighter further out")
            compare(darkness(image, 160, 182), 0) // past the reach
            compare(darkness(image, 160, 58), 0) // moved down: nothing above the item
            // A rounded corner is lighter than the straight edge next to it.
            verify(darkness(image, 62, 72) < darkness(image, 62, 120))
            verify(darkness(image, 12, 202) > 0, "a shadow smaller than its blur still shows")
        }

        function test_follows_its_properties() {
            shadow.blur = 0
            waitForRendering(root)
            let image = grabImage(root)
            fuzzyCompare(darkness(image, 160, 168), 0.5, 0.05) // a hard edge without blur
            compare(darkness(image, 160, 172), 0)

            shadow.color = "transparent"
            waitForRendering(root)
            image = grabImage(root)
            compare(darkness(image, 160, 120), 0)
        }
    }
}
