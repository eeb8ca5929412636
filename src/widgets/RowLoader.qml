import QtQuick

// The loader of one entry of a table-driven list (a section's rows, a compendium's blocks). The
// control it loads reads its entry through `(parent as RowLoader)`, which the linter can follow.
Loader {
    property var row: ({})
}
