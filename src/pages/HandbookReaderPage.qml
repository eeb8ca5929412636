import QtQuick
import Korvena

// The handbook reader pushed from the home page.
HandbookReader {}
