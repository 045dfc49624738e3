// The record a calculator form edits and the fields that show its values: each field shows its
// value again when the record changes it, and the plain number fields store their finished edits
// back. The form hands it the record once, right after construction.
#pragma once

#include "tavrimond/gui/forms/CalculatorFields.h"
#include "tavrimond/gui/forms/LocaleUtils.h"

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tavrimond {

template <typename Record>
class CalculatorRecordFields {
public:
    using Value = QString (Record::*)() const;
    using Store = void (Record::*)(const QString&);
    using Changed = void (Record::*)();

    // `form` is the context of every connection, so they end with it.
    explicit CalculatorRecordFields(QObject* form) : form(form) {}
    // The connections hold this object's address.
    CalculatorRecordFields(const CalculatorRecordFields&) = delete;
    CalculatorRecordFields& operator=(const CalculatorRecordFields&) = delete;

    // A plain number field from 0 to top: the value in the locale's notation, edits stored in the
    // standard one.
    void addNumberField(QLineEdit* field, double top, Value value, Store store, Changed changed) {
        CalculatorFields::bindNumberField(field, top, form, [this, store](const QString& number) {
            if (record)
                (record.get()->*store)(number);
        });
        addField(changed, [field, value](const Record& shown) {
            field->setText(LocaleUtils::toLocaleNumber((shown.*value)()));
        });
    }

    // A field that shows its value in its own way and stores its edits itself.
    void addField(Changed changed, std::function<void(const Record&)> show) {
        fields.push_back({changed, std::move(show)});
    }

    // Leaves the last record's signals and follows the new one's, in the order the fields were added.
    void setRecord(const std::shared_ptr<Record>& value) {
        if (record)
            QObject::disconnect(record.get(), nullptr, form, nullptr);
        record = value;
        if (!record)
            return;
        for (const Field& field : fields)
            QObject::connect(record.get(), field.changed, form, [this, show = field.show] {
                if (record)
                    show(*record);
            });
    }

    // Shows every value of the record, if there is one.
    void showAll() const {
        if (record)
            for (const Field& field : fields)
                field.show(*record);
    }

    const std::shared_ptr<Record>& get() const { return record; }

private:
    struct Field {
        Changed changed;
        std::function<void(const Record&)> show;
    };

    QObject* form;
    std::shared_ptr<Record> record;
    std::vector<Field> fields;
};

} // namespace tavrimond
