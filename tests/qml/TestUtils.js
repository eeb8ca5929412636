.pragma library

// Depth-first search for an item by objectName through children and content items.
function findByName(item, name, seen) {
    if (!item)
        return null
    seen = seen || []
    if (seen.indexOf(item) >= 0)
        return null
    seen.push(item)
    if (item.objectName === name)
        return item
    const kids = item.children
    if (kids) {
        for (let i = 0; i < kids.length; ++i) {
            const found = findByName(kids[i], name, seen)
            if (found)
                return found
        }
    }
    if (item.contentItem)
        return findByName(item.contentItem, name, seen)
    return null
}
