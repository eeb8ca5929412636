.pragma library

// Checks run when the main button is pressed; an empty string means the value passes.

function fullName(text) {
    const value = text === undefined || text === null ? "" : String(text)
    if (value.trim().length === 0)
        return "Wpisz swoje imię i nazwisko"
    if (value.trim().indexOf(" ") < 0)
        return "Wpisz pełne imię i nazwisko (będzie użyte na certyfikatach i raportach)"
    return ""
}

function email(text) {
    const value = text === undefined || text === null ? "" : String(text)
    if (value.length === 0 || value.indexOf("@") < 0)
        return "Podaj poprawny adres e-mail"
    return ""
}

function password(text) {
    const value = text === undefined || text === null ? "" : String(text)
    if (value.length < 6)
        return "Hasło musi mieć min. 6 znaków"
    return ""
}

// The second entry of a new password.
function repeated(first, second) {
    const a = first === undefined || first === null ? "" : String(first)
    const b = second === undefined || second === null ? "" : String(second)
    if (a !== b)
        return "Hasła nie są takie same"
    return ""
}
