import QtQuick
import Korvena

// The examination method of one test: purpose, position, drawing, five steps, interpretation
// and warnings in a fixed order; layout "A" (roomy paragraphs) or "B" (default text, tighter).
Column {
    id: view
    property string layout: "A"
    property string purposeIcon: "flag"
    property string purpose
    property string position
    property string image
    property real imageHeight: 200
    // Exactly five step texts.
    property var steps: []
    property string interpretation
    property string warnings

    readonly property bool roomy: layout === "A"
    readonly property int space1: roomy ? 16 : 12
    readonly property int space2: roomy ? 12 : 8
    readonly property real paragraphLineHeight: roomy ? 1.5 : 1.0

    width: parent ? parent.width : implicitWidth

    ExamSectionTitle { objectName: "purposeTitle"; text: "CEL BADANIA"; iconName: view.purposeIcon }
    ExamParagraph { objectName: "purposeText"; text: view.purpose; lineHeight: view.paragraphLineHeight }
    Item { objectName: "space1"; width: 1; height: view.space1 }
    ExamSectionTitle { objectName: "positionTitle"; text: "POZYCJA DZIECKA"; iconName: "accessibility_new" }
    ExamParagraph { objectName: "positionText"; text: view.position; lineHeight: view.paragraphLineHeight }
    Item { objectName: "space1"; width: 1; height: view.space1 }
    ExamDrawingCanvas { objectName: "drawing"; source: view.image; canvasHeight: view.imageHeight }
    Item { objectName: "space1"; width: 1; height: view.space1 }
    ExamSectionTitle {
        objectName: "procedureTitle"
        text: "PROCEDURA KROK PO KROKU"
        iconName: view.roomy ? "format_list_numbered" : "list"
    }
    ExamStep { objectName: "step"; number: 1; text: view.steps[0] || "" }
    ExamStep { objectName: "step"; number: 2; text: view.steps[1] || "" }
    ExamStep { objectName: "step"; number: 3; text: view.steps[2] || "" }
    ExamStep { objectName: "step"; number: 4; text: view.steps[3] || "" }
    ExamStep { objectName: "step"; number: 5; text: view.steps[4] || "" }
    Item { objectName: "space1"; width: 1; height: view.space1 }
    ExamInterpretationBox { objectName: "interpretation"; text: view.interpretation }
    Item { objectName: "space2"; width: 1; height: view.space2 }
    ExamWarningBox { objectName: "warnings"; text: view.warnings }
}
