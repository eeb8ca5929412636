import QtQuick
import Korvena

// The instruction that opens a form page: advice for the examiner, meaning for SI therapy and
// two therapeutic directions.
ExpandableInstruction {
    id: root
    property var page: ({})

    objectName: "pageInstruction"
    title: "📋 Instrukcja i Interpretacja Kliniczna — " + (page.area || "")

    ExamSectionTitle { text: "Instrukcja dla diagnosty"; iconName: "info_outline" }
    ExamParagraph { text: root.page.advice || "" }
    Item { width: 1; height: 8 }
    ExamSectionTitle { text: "Znaczenie dla Terapii SI"; iconName: "medical_services" }
    ExamParagraph { text: root.page.meaning || "" }
    Item { width: 1; height: 8 }
    ExamSectionTitle { text: "Kierunek terapeutyczny"; iconName: "explore" }
    ExamStep { number: 1; text: root.page.step1 || "" }
    ExamStep { number: 2; text: root.page.step2 || "" }
}
