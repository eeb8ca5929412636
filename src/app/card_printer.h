#pragma once

#include "core/record/record_schema.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace korvena {

// The diagnostic card on a printer the user picks in the system print dialog; the card itself is
// painted by DiagnosticPdfGenerator.
class CardPrinter {
public:
    // Shows the print dialog for `printer`; true when the user chose to print.
    using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // Replaces the system print dialog (tests); an empty runner restores it.
    static void setPrintDialogRunner(PrintDialogRunner runner);
    // Shows the print dialog and prints the card on the chosen printer. Returns empty on success or
    // cancel, otherwise "Błąd generowania PDF: " + the error for the caller's message bar.
    // Needs a QApplication; call on the UI thread.
    static QString print(const RecordJson &record, QWidget *parent = nullptr);
};

} // namespace korvena
