// Quilt form.
#include "tavrimond/gui/forms/QuiltWidget.h"

#include "tavrimond/gui/forms/FormUtils.h"
#include "tavrimond/gui/forms/QuiltViewModelValidator.h"
#include "tavrimond/gui/widgets/IntValidator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace tavrimond {

namespace {
// Translation context shared by the form's texts and by the error report in validate().
constexpr const char* CONTEXT = "QuiltWidget";
} // namespace

// Builds the form in code; every widget gets an object name so it can be found by name.
class Ui_QuiltWidget {
public:
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QGridLayout* gridLayout_3;
    QLabel* layoutLabel;
    QComboBox* layoutComboBox;
    QLabel* rowsLabel;
    QLabel* rowsField;
    QLabel* colsLabel;
    QLabel* colsField;
    QLabel* blockWidthLabel;
    QLineEdit* blockWidthField;
    QLabel* blockHeightLabel;
    QLineEdit* blockHeightField;
    QPushButton* resetButton;
    QPushButton* generateButton;

    static QString tr(const char* text) { return QCoreApplication::translate(CONTEXT, text); }

    // Sets the object name and hands back the same pointer, so creation, naming and assignment fit
    // on one line.
    template <typename T> static T* named(T* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }

    // The outer grid holds the field grid at row 0, an expanding spacer at row 1 that pushes the
    // buttons down, and the button row at row 3.
    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("QuiltWidget");
        form->resize(245, 210);
        form->setWindowTitle(tr("Form"));
        gridLayout_2 = named(new QGridLayout(form), "gridLayout_2");
        gridLayout = named(new QGridLayout(), "gridLayout");
        gridLayout_2->addLayout(gridLayout, 0, 0);
        gridLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        gridLayout_3 = named(new QGridLayout(), "gridLayout_3");
        gridLayout_2->addLayout(gridLayout_3, 3, 0);

        // The buddy lets each label pass focus to its field; labels go in column 0 and fields in
        // column 1.
        auto row = [&](int index, QLabel* label, QWidget* field) {
            label->setBuddy(field);
            gridLayout->addWidget(label, index, 0);
            gridLayout->addWidget(field, index, 1);
        };
        layoutLabel = named(new QLabel(tr("Layout"), form), "layoutLabel");
        layoutComboBox = named(new QComboBox(form), "layoutComboBox");
        // These two entries are replaced by the layouts list in the QuiltWidget constructor.
        layoutComboBox->addItem(tr("Top/Down"));
        layoutComboBox->addItem(tr("Bottom/Up"));
        row(0, layoutLabel, layoutComboBox);
        rowsLabel = named(new QLabel(tr("Rows"), form), "rowsLabel");
        // Rows and columns are plain labels the user cannot edit; they change only through the
        // model.
        rowsField = named(new QLabel(form), "rowsField");
        row(1, rowsLabel, rowsField);
        colsLabel = named(new QLabel(tr("Columns"), form), "colsLabel");
        colsField = named(new QLabel(form), "colsField");
        row(2, colsLabel, colsField);
        blockWidthLabel = named(new QLabel(tr("Block width"), form), "blockWidthLabel");
        blockWidthField = named(new QLineEdit(form), "blockWidthField");
        row(3, blockWidthLabel, blockWidthField);
        blockHeightLabel = named(new QLabel(tr("Block height"), form), "blockHeightLabel");
        blockHeightField = named(new QLineEdit(form), "blockHeightField");
        row(4, blockHeightLabel, blockHeightField);

        resetButton = named(new QPushButton(tr("Reset"), form), "resetButton");
        gridLayout_3->addWidget(resetButton, 0, 0);
        gridLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        generateButton = named(new QPushButton(tr("Generate"), form), "generateButton");
        gridLayout_3->addWidget(generateButton, 0, 2);

        // The rows and columns labels take no focus, so the tab order goes from the layout box
        // straight to the block fields.
        QWidget::setTabOrder(layoutComboBox, blockWidthField);
        QWidget::setTabOrder(blockWidthField, blockHeightField);
        QWidget::setTabOrder(blockHeightField, resetButton);
        QWidget::setTabOrder(resetButton, generateButton);
    }
};

QuiltWidget::QuiltWidget(QWidget* parent) : QWidget(parent), ui(new Ui_QuiltWidget) {
    ui->setupUi(this);
    connect(ui->resetButton, &QPushButton::clicked, this, &QuiltWidget::onReset);
    connect(ui->generateButton, &QPushButton::clicked, this, &QuiltWidget::onGenerate);

    // Each entry carries the layout's id as item data, which showLayout() looks up and
    // onLayoutChanged() maps back; the change signal is connected only after filling, so making
    // the first added entry current does not reach onLayoutChanged().
    ui->layoutComboBox->clear();
    for (const QuiltLayout* layout : QuiltLayout::list())
        ui->layoutComboBox->addItem(layout->label(), layout->id());
    connect(ui->layoutComboBox, &QComboBox::currentIndexChanged, this, &QuiltWidget::onLayoutChanged);

    // Block sizes reach the model only when editing finishes, by Enter or focus loss; the model
    // setter emits nothing, so the field is not rewritten while in use.
    connect(ui->blockWidthField, &QLineEdit::editingFinished, this, [this] {
        if (m_model)
            m_model->setBlockWidth(ui->blockWidthField->text());
    });
    connect(ui->blockHeightField, &QLineEdit::editingFinished, this, [this] {
        if (m_model)
            m_model->setBlockHeight(ui->blockHeightField->text());
    });
    for (QLineEdit* field : {ui->blockWidthField, ui->blockHeightField}) {
        // Bounds wider than the allowed 20 to 1200 pixels; the real range is checked by
        // QuiltViewModelValidator on Generate, which can then name it in a message.
        field->setValidator(new IntValidator(0, 9999, field));
        field->setPlaceholderText("20 - 1200");
        field->setMaxLength(10);
    }
}

QuiltWidget::~QuiltWidget() {
    // Only the Ui holder is deleted here; its widgets are children of this form.
    delete ui;
}

void QuiltWidget::setModel(const std::shared_ptr<QuiltViewModel>& model) {
    // Drops every connection from the old model to this form, so a replaced model no longer
    // refreshes it.
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model.get(), &QuiltViewModel::layoutChanged, this, &QuiltWidget::showLayout);
        connect(m_model.get(), &QuiltViewModel::rowsChanged, this, &QuiltWidget::showRows);
        connect(m_model.get(), &QuiltViewModel::colsChanged, this, &QuiltWidget::showCols);
        connect(m_model.get(), &QuiltViewModel::blockWidthChanged, this, &QuiltWidget::showBlockWidth);
        connect(m_model.get(), &QuiltViewModel::blockHeightChanged, this, &QuiltWidget::showBlockHeight);
        // Every opening proposes grid and block size afresh from the images.
        m_model->reset();
    }
    // reset() emits nothing, so the view is refreshed here; without a model each show step returns
    // at once.
    updateView();
}

void QuiltWidget::updateView() {
    showLayout();
    showRows();
    showCols();
    showBlockWidth();
    showBlockHeight();
}

void QuiltWidget::showLayout() {
    if (!m_model)
        return;
    // Blocks the box's signals so showing the layout does not go through onLayoutChanged() and
    // write it back into the project; an id not in the box gives index -1 and leaves no entry
    // selected.
    const QSignalBlocker blocker(ui->layoutComboBox);
    ui->layoutComboBox->setCurrentIndex(ui->layoutComboBox->findData(m_model->layout().id()));
}

void QuiltWidget::showRows() {
    if (m_model)
        ui->rowsField->setText(QString::number(m_model->rows()));
}

void QuiltWidget::showCols() {
    if (m_model)
        ui->colsField->setText(QString::number(m_model->cols()));
}

void QuiltWidget::showBlockWidth() {
    if (m_model)
        ui->blockWidthField->setText(m_model->blockWidth());
}

void QuiltWidget::showBlockHeight() {
    if (m_model)
        ui->blockHeightField->setText(m_model->blockHeight());
}

void QuiltWidget::onReset() {
    if (!m_model)
        return;
    // Replaces any block size the user entered with a new proposal, then shows it, since reset()
    // emits nothing.
    m_model->reset();
    updateView();
}

void QuiltWidget::onLayoutChanged(int index) {
    // If QuiltLayout::get finds no layout for the id, nothing is written.
    const QuiltLayout* layout = QuiltLayout::get(ui->layoutComboBox->itemData(index).toInt());
    if (m_model && layout)
        m_model->setLayout(*layout);
}

bool QuiltWidget::validate() {
    // A fresh validator per call checks the model as it stands; its messages go to
    // FormUtils::reportErrors under this form's context, whose result decides whether onGenerate()
    // accepts.
    QuiltViewModelValidator validator(m_model);
    validator.validate();
    return FormUtils::reportErrors(this, CONTEXT, validator.getErrors().errors);
}

void QuiltWidget::onGenerate() {
    // The form only accepts its host here; the grid, block size and files stay in the model for
    // whoever reads it afterwards.
    if (m_model && validate())
        FormUtils::acceptHost(this);
}

} // namespace tavrimond
