.pragma library

// The form a key-bound widget writes to: the `form` of its nearest ancestor that holds a
// FormState (the form page, or a section or widget that was handed one). Called from a
// binding, so the result follows re-parenting.
function formOf(item) {
    for (let p = item ? item.parent : null; p; p = p.parent) {
        const f = p.form
        if (f && typeof f.setValue === "function")
            return f
    }
    return null
}

// Option tables as sections write them: {label, value}, [label, value] or a plain text.
function normalize(options) {
    const out = []
    if (!options)
        return out
    for (let i = 0; i < options.length; ++i) {
        const o = options[i]
        if (typeof o === "string")
            out.push({ label: o, value: o })
        else if (Array.isArray(o))
            out.push({ label: String(o[0]), value: o.length > 1 ? o[1] : o[0] })
        else
            out.push({ label: String(o.label), value: o.value !== undefined ? o.value : o.label })
    }
    return out
}

function indexOfValue(items, value) {
    if (value === null || value === undefined)
        return -1
    for (let i = 0; i < items.length; ++i) {
        if (items[i].value === value)
            return i
    }
    return -1
}

function text(value) {
    return value === null || value === undefined ? "" : String(value)
}

// The heading a control without a label or hint sits under: the nearest visible text before it
// among its siblings, for its accessible name.
function headingBefore(item) {
    if (!item || !item.parent)
        return ""
    const kids = item.parent.children
    let found = ""
    for (let i = 0; i < kids.length; ++i) {
        if (kids[i] === item)
            return found
        if (kids[i].visible && typeof kids[i].text === "string" && kids[i].text.length > 0
                && kids[i].font !== undefined)
            found = kids[i].text
    }
    return ""
}
