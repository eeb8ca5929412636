import QtQuick
import Korvena

// The real form page whose "1. ASI" page holds eleven stand-in sections.
DiagnosticFormPage {
    table: BenchPageTable {}
}
