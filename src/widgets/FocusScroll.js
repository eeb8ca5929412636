.pragma library

// Scrolls `flickable` so that `item`, when it lies inside, is in view with some room around it:
// a control reached with Tab must never stay below the fold.
function reveal(flickable, item) {
    if (!flickable || !item || !flickable.contentItem)
        return
    let inside = false
    for (let p = item.parent; p; p = p.parent) {
        if (p === flickable.contentItem) {
            inside = true
            break
        }
    }
    if (!inside)
        return
    const margin = 24
    const top = item.mapToItem(flickable.contentItem, 0, 0).y
    const bottom = top + item.height
    const maxY = Math.max(0, flickable.contentHeight - flickable.height)
    if (top - margin < flickable.contentY)
        flickable.contentY = Math.max(0, Math.min(maxY, top - margin))
    else if (bottom + margin > flickable.contentY + flickable.height)
        flickable.contentY = Math.max(0, Math.min(maxY, bottom + margin - flickable.height))
}

function isInside(item, ancestor) {
    for (let p = item; p; p = p.parent) {
        if (p === ancestor)
            return true
    }
    return false
}
