#pragma once

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

namespace korvena {
class AuthService;
}

// Starts the real window the way the program does and drives it like a user.
class WindowDriver {
public:
    WindowDriver();
    ~WindowDriver();

    // The program's start-up on the current data folder; an error text or empty.
    QString start();
    void stop();

    QQuickWindow *window() const { return m_window; }
    QQuickItem *find(const QString &objectName) const;
    // The first visible item named so at or below `root`.
    static QQuickItem *findBelow(QQuickItem *root, const QString &objectName);
    // The page the sign-in gate shows now ("loginPage", "homePage"), or empty.
    QString gatePage() const;

    bool click(const QString &objectName);
    bool clickItem(QQuickItem *item);
    bool type(const QString &fieldObjectName, const QString &text);
    // The text input inside a field, or null.
    static QQuickItem *textInputIn(QQuickItem *field);
    // Focuses the field's input, selects its text and types over it; Polish letters go as the
    // event's text, not as key codes.
    bool typeText(QQuickItem *field, const QString &text);
    // Opens the dropdown of a ChoiceField ("choice_<key>") and clicks its option at `index`.
    bool choose(const QString &choiceObjectName, int index);
    bool chooseIn(QQuickItem *choice, int index);

private:
    std::unique_ptr<korvena::AuthService> m_auth;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};
