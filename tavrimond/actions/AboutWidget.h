// Content of the product information dialog: an "About" tab with the product banner on white
// and the version in its top-right corner.
#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QTabWidget;

namespace tavrimond {

// The widget's form, built in code.
class Ui_AboutWidget {
public:
    QGridLayout* gridLayout_2 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* creditsTab = nullptr;
    QGridLayout* gridLayout_6 = nullptr;
    QLabel* topLeftLabel = nullptr;
    QLabel* splashImageLabel = nullptr;

    void setupUi(QWidget* aboutWidget);
    void retranslateUi(QWidget* aboutWidget);
};

class AboutWidget : public QWidget {
    Q_OBJECT
public:
    explicit AboutWidget(QWidget* parent = nullptr);
    ~AboutWidget() override;

    // Fills the version label.
    void updateView();

    // "Version: 3.1.1<br/>Date: ": the version in three dotted parts, and an empty date.
    static QString versionText();

    QLabel* versionLabel() const;

private:
    Ui_AboutWidget* ui;
};

} // namespace tavrimond
