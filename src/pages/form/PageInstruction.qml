import QtQuick
import Korvena

// The instruction that opens a form page: advice for the examiner, meaning for SI therapy and
// two therapeutic directions. Below it the page keeps 16 more before its sections.
ExpandableInstruction {
    id: root
    property var page: ({})

    objectName: "pageInstruction"
    spaceBelow: 16 + 16
    title: "📋 Instrukcja i Interpretacja Kliniczna — " + (page.area || "")

    // Built on the first expansion: most visits never open it. A Loader builds it, and Qt 6.4's
    // Loader refuses bound components, so the outer id is reached unqualified.
    // qmllint disable unqualified
    contentComponent: Component {
        Column {
            width: parent ? parent.width : 0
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
    }
    // qmllint enable unqualified
}
