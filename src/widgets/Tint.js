.pragma library

// A theme colour at an opacity (Qt 6.4 has no Qt.alpha).
function alpha(c, opacity) {
    return Qt.rgba(c.r, c.g, c.b, c.a * opacity)
}
