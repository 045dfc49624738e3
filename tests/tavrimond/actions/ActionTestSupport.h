// Helpers of the action tests: a settings file and home for the program's dialogs, a driver that
// answers the modal windows a blocking call opens (one scripted step per window), the usual
// steps for file dialogs and message boxes, and small project fixtures.
#pragma once

#include "common/Config.h"
#include "common/SessionSettings.h"
#include "data/DataSerializer.h"
#include "data/ProjectData.h"
#include "tests/common/gui/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <Magick++.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavrimond::testing {

// The action tests' name for the driver of modal windows.
using ModalScript = ModalDriver;

// The waiting dialogs of running jobs.
inline bool isWaitingDialog(QWidget* modal) {
    static const QStringList titles{"Interlacing", "Generating pitch test", "Generating quilt"};
    return titles.contains(modal->windowTitle());
}

inline QFileDialog* asFileDialog(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << "expected a file dialog, got " << modal->metaObject()->className();
    return dialog;
}

// Types the name (or several quoted names) and accepts; "before" runs on the dialog first.
inline ModalScript::Step acceptFile(const QString& typed, std::function<void(QFileDialog*)> before = {},
                                    QString* title = nullptr) {
    return [=](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return modal->close(), void();
        if (title)
            *title = dialog->windowTitle();
        if (before)
            before(dialog);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        static_cast<QDialog*>(dialog)->accept();
    };
}

inline ModalScript::Step rejectDialog() {
    return [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); };
}

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Records a message box and presses one of its buttons.
inline ModalScript::Step answerBox(QMessageBox::StandardButton button, BoxSeen* seen = nullptr) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className();
            return modal->close(), void();
        }
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(button)->click();
    };
}

// A home with its own settings file, used by every dialog of the actions.
class ActionTest : public ::testing::Test {
protected:
    // The jobs' image library needs its one-time set-up, as the program's start does.
    static void SetUpTestSuite() { Magick::InitializeMagick(nullptr); }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // The program's icons, as the start-up's theme sets them.
        QIcon::setThemeName("light-style");
        folder = home.filePath("work");
        QDir().mkpath(folder);
        Config::setHomeDirectory(home.path());
        Config::setSettingsFile(home.filePath("settings.ini"));
        SessionSettings::init(Config::getSettingsFile());
        SessionSettings::instance()->writeMissingDefaults();
        SessionSettings::instance()->setValue("lastOpenDir", folder);
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }

    // A small image file of the given colour.
    QString writeImage(const QString& name, QColor colour = Qt::red, QSize size = QSize(40, 30)) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // A project that interlaces in a blink: a 1 x 1 inch print at 100 pixels per inch.
    static std::shared_ptr<ProjectData> smallProject(const QStringList& images) {
        std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
        const auto print = project->print();
        print->setOpticalPitch("20");
        print->setMechanicalPitch("20.1");
        print->setHorizontalResolution("100");
        print->setVerticalResolution("100");
        print->setWidth("1");
        print->setHeight("1");
        print->setMarginWidth("0");
        print->setMarginHeight("0");
        for (const QString& image : images) {
            auto file = std::make_shared<FileData>();
            file->setFilePath(image);
            file->setFileName(QFileInfo(image).fileName());
            print->image()->files()->append(file);
        }
        project->setSaved(true);
        return project;
    }

    QTemporaryDir home;
    QString folder;
};

} // namespace tavrimond::testing
