// Helpers shared by the form tests: a scoped default locale, a scoped "length-unit" setting on
// a private settings file, and PNG grabs of widgets for looking at them.
#pragma once

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPalette>
#include <QStyle>
#include <QMessageBox>
#include <QTimer>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrimond::formtest {

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// A process-wide settings store on a fresh file holding the option defaults.
class ScopedSettings {
public:
    ScopedSettings() {
        SessionSettings::init(m_dir.filePath("settings.ini"));
        SessionSettings::instance()->writeMissingDefaults();
    }
    SessionSettings& operator*() const { return *SessionSettings::instance(); }
    SessionSettings* operator->() const { return SessionSettings::instance(); }
    QString path() const { return m_dir.filePath("settings.ini"); }

private:
    QTemporaryDir m_dir;
};

// Saves a grab of the widget under the shots folder (TAVRIMOND_SHOTS_DIR, else the temporary
// folder) so that it can be looked at; the grab is returned for pixel checks.
inline QImage saveShot(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath("tavrimond-form-shots");
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + ".png"));
    return image;
}

// Puts the application's style, palette and icon theme back as they were, so that a theme
// switched by a test does not restyle the tests that follow in the same program.
class ScopedLook {
public:
    ScopedLook() : m_style(QApplication::style()->name()), m_iconTheme(QIcon::themeName()) {}
    ~ScopedLook() {
        QApplication::setStyle(m_style);
        QApplication::setPalette(QPalette());
        QIcon::setThemeName(m_iconTheme);
    }

private:
    QString m_style;
    QString m_iconTheme;
};

// What a message box that opened while the action ran said; it is closed with Ok.
struct MessageBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

inline MessageBox messageBoxDuring(const std::function<void()>& action) {
    MessageBox seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = {true, box->windowTitle(), box->text(), box->icon()};
            box->done(QMessageBox::Ok);
        }
    });
    poll.start();
    action();
    return seen;
}

} // namespace tavrimond::formtest
