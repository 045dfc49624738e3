// The fields that the optical and mechanical pitch-test forms share: start and end pitch,
// resolutions and chart size, their set-up, their edits into the record and their refreshes.
// Both records offer the same operations, so the wiring is written once for either.
#pragma once

#include "tavrimond/gui/forms/LocaleUtils.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tavrimond {

struct PitchTestFields {
    QGridLayout* mainLayout = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* startPitchLabel = nullptr;
    QLineEdit* startPitchField = nullptr;
    QLabel* startPitchUnitLabel = nullptr;
    QLabel* endPitchLabel = nullptr;
    QLineEdit* endPitchField = nullptr;
    QLabel* endPitchUnitLabel = nullptr;
    QLabel* horizontalResolutionLabel = nullptr;
    QLineEdit* horizontalResolutionField = nullptr;
    QLabel* horizontalResolutionUnitLabel = nullptr;
    QLabel* verticalResolutionLabel = nullptr;
    QLineEdit* verticalResolutionField = nullptr;
    QLabel* verticalResolutionUnitLabel = nullptr;
    QLabel* widthLabel = nullptr;
    UnitAwareLineEdit* widthField = nullptr;
    QLabel* widthUnitLabel = nullptr;
    QLabel* heightLabel = nullptr;
    UnitAwareLineEdit* heightField = nullptr;
    QLabel* heightUnitLabel = nullptr;
    QPushButton* generateButton = nullptr;

    // Label texts and layout details in which the two forms differ.
    struct Style {
        const char* context;
        const char* startPitch;
        const char* endPitch;
        const char* horizontalResolution;
        const char* verticalResolution;
        bool alignLabelsRight;
        int spacing; // -1 keeps the layout's default
    };

    // Builds the main grid with the field grid in row 0 and "Generate" in row 1; the six
    // field rows start at firstRow, a spacer follows them.
    void setupUi(QWidget* form, const Style& style, int firstRow);

    // Validators, placeholders, lengths and unit labels of the fields.
    void setUpFields();

    // Each edit goes to the record as typed (decimal point made "."; lengths in inches).
    template <typename Record>
    void connectEdits(QObject* context, const std::function<std::shared_ptr<Record>()>& record) const {
        auto number = [context, record](QLineEdit* field, void (Record::*setter)(const QString&)) {
            QObject::connect(field, &QLineEdit::editingFinished, context, [field, record, setter] {
                if (const std::shared_ptr<Record> model = record())
                    (model.get()->*setter)(LocaleUtils::toStandardNumber(field->text()));
            });
        };
        auto length = [context, record](UnitAwareLineEdit* field, void (Record::*setter)(const QString&)) {
            QObject::connect(field, &QLineEdit::editingFinished, context, [field, record, setter] {
                if (const std::shared_ptr<Record> model = record())
                    (model.get()->*setter)(field->value());
            });
        };
        number(startPitchField, &Record::setStartPitch);
        number(endPitchField, &Record::setEndPitch);
        number(horizontalResolutionField, &Record::setHorizontalResolution);
        number(verticalResolutionField, &Record::setVerticalResolution);
        length(widthField, &Record::setWidth);
        length(heightField, &Record::setHeight);
    }

    // One refresh per record signal, in the order start, end, width, height, horizontal,
    // vertical.
    template <typename Record> void connectRefreshes(QObject* context, const std::shared_ptr<Record>& model) const {
        Record* raw = model.get();
        QObject::connect(raw, &Record::startPitchChanged, context, [this, raw] { showStartPitch(*raw); });
        QObject::connect(raw, &Record::endPitchChanged, context, [this, raw] { showEndPitch(*raw); });
        QObject::connect(raw, &Record::widthChanged, context, [this, raw] { showWidth(*raw); });
        QObject::connect(raw, &Record::heightChanged, context, [this, raw] { showHeight(*raw); });
        QObject::connect(raw, &Record::horizontalResolutionChanged, context,
                         [this, raw] { showHorizontalResolution(*raw); });
        QObject::connect(raw, &Record::verticalResolutionChanged, context,
                         [this, raw] { showVerticalResolution(*raw); });
    }

    template <typename Record> void showAll(const Record& model) const {
        showStartPitch(model);
        showEndPitch(model);
        showHorizontalResolution(model);
        showVerticalResolution(model);
        showWidth(model);
        showHeight(model);
    }

    template <typename Record> void showStartPitch(const Record& model) const {
        startPitchField->setText(LocaleUtils::toLocaleNumber(model.startPitch()));
    }
    template <typename Record> void showEndPitch(const Record& model) const {
        endPitchField->setText(LocaleUtils::toLocaleNumber(model.endPitch()));
    }
    template <typename Record> void showHorizontalResolution(const Record& model) const {
        horizontalResolutionField->setText(LocaleUtils::toLocaleNumber(model.horizontalResolution()));
    }
    template <typename Record> void showVerticalResolution(const Record& model) const {
        verticalResolutionField->setText(LocaleUtils::toLocaleNumber(model.verticalResolution()));
    }
    template <typename Record> void showWidth(const Record& model) const { widthField->setValue(model.width()); }
    template <typename Record> void showHeight(const Record& model) const { heightField->setValue(model.height()); }
};

} // namespace tavrimond
