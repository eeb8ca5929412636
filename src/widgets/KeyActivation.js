.pragma library

// Enter and Return press the focused button as Space does (a check box toggles); anything else
// is left to the item. Pages and dialogs call it from their Keys handlers.
function activate(item) {
    if (!item || !item.enabled || !item.visible)
        return false
    if (typeof item.clicked !== "function" || item.autoRepeat === undefined)
        return false
    if (item.checkable) {
        item.toggle()
        item.toggled()
    }
    item.clicked()
    return true
}
