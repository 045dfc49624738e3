// Product information.
#include "tavrimond/actions/AboutWidget.h"

#include "common/Config.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QPixmap>
#include <QTabWidget>

namespace tavrimond {

void Ui_AboutWidget::setupUi(QWidget* aboutWidget) {
    // Only an unnamed widget gets the default name, so a name the caller set is kept.
    if (aboutWidget->objectName().isEmpty())
        aboutWidget->setObjectName("AboutWidget");
    aboutWidget->resize(1036, 819);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The new policy keeps the height-for-width flag of the current one and only makes both
    // directions Expanding.
    policy.setHeightForWidth(aboutWidget->sizePolicy().hasHeightForWidth());
    aboutWidget->setSizePolicy(policy);

    gridLayout_2 = new QGridLayout(aboutWidget);
    gridLayout_2->setObjectName("gridLayout_2");
    tabWidget = new QTabWidget(aboutWidget);
    tabWidget->setObjectName("tabWidget");
    creditsTab = new QWidget();
    creditsTab->setObjectName("creditsTab");
    // The banner and the version sit on one white card, whatever the look around it.
    QPalette white = creditsTab->palette();
    white.setColor(QPalette::Window, Qt::white);
    creditsTab->setPalette(white);
    // Without autoFillBackground the palette's Window colour is not painted, so the white card
    // would not show.
    creditsTab->setAutoFillBackground(true);
    gridLayout_6 = new QGridLayout(creditsTab);
    gridLayout_6->setObjectName("gridLayout_6");
    gridLayout_6->setSpacing(0);

    topLeftLabel = new QLabel(creditsTab);
    topLeftLabel->setObjectName("topLeftLabel");
    // The style sheet fixes both colours, so the text stays black on white under a dark style too.
    topLeftLabel->setStyleSheet(QStringLiteral("color: black; background: white;padding: 10px;"));
    topLeftLabel->setContextMenuPolicy(Qt::NoContextMenu);
    topLeftLabel->setTextFormat(Qt::RichText);
    topLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    topLeftLabel->setOpenExternalLinks(true);
    // Only the links react to the mouse; the rest of the text cannot be selected, and
    // setOpenExternalLinks opens them outside the program.
    topLeftLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Row 0, column 1 is the right half of the top row; column 0 of that row stays empty.
    gridLayout_6->addWidget(topLeftLabel, 0, 1, 1, 1);

    splashImageLabel = new QLabel(creditsTab);
    splashImageLabel->setObjectName("splashImageLabel");
    splashImageLabel->setStyleSheet(QStringLiteral(".QLabel{\nbackground: white;\n}"));
    splashImageLabel->setFrameShape(QFrame::NoFrame);
    splashImageLabel->setPixmap(QPixmap(QStringLiteral(":/resources/splash/Splash.png")));
    splashImageLabel->setScaledContents(false);
    splashImageLabel->setAlignment(Qt::AlignCenter);
    splashImageLabel->setMargin(-2);
    splashImageLabel->setIndent(0);
    // The banner takes row 1 across both columns.
    gridLayout_6->addWidget(splashImageLabel, 1, 0, 1, 2);

    // Row 0 keeps stretch 0, so all extra height goes to the banner's row; the equal column
    // stretches keep the version label over the right half.
    gridLayout_6->setRowStretch(1, 100);
    gridLayout_6->setColumnStretch(0, 50);
    gridLayout_6->setColumnStretch(1, 50);

    tabWidget->addTab(creditsTab, QString());
    gridLayout_2->addWidget(tabWidget, 0, 0, 1, 1);

    // Tab titles are set in retranslateUi so they can be set again for another language.
    retranslateUi(aboutWidget);
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(aboutWidget);
}

void Ui_AboutWidget::retranslateUi(QWidget* /*aboutWidget*/) {
    // Only the tab title is translated here; the version text comes from AboutWidget::updateView.
    tabWidget->setTabText(tabWidget->indexOf(creditsTab), QCoreApplication::translate("AboutWidget", "About"));
}

// ui is freed in the destructor; setupUi must run before updateView, which writes into
// topLeftLabel.
AboutWidget::AboutWidget(QWidget* parent) : QWidget(parent), ui(new Ui_AboutWidget) {
    ui->setupUi(this);
    updateView();
    ui->tabWidget->setCurrentIndex(0);
}

AboutWidget::~AboutWidget() {
    delete ui;
}

QString AboutWidget::versionText() {
    // The date argument is an empty string, so the text always ends with "Date: ".
    return QStringLiteral("Version: %1<br/>").arg(Config::getVersion().getStandardVersion()) +
           QStringLiteral("Date: %1").arg(QString());
}

void AboutWidget::updateView() {
    ui->topLeftLabel->setText(versionText());
}

QLabel* AboutWidget::versionLabel() const {
    return ui->topLeftLabel;
}

} // namespace tavrimond
