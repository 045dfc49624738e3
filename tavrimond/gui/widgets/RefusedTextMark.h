// Marks a number field that shows a text its validator refused, so that nobody takes that text
// for the value in use: a red frame and a tooltip that names the value the field still holds.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QApplication;
class QEvent;
class QLineEdit;

namespace tavrimond {

class RefusedTextMark : public QObject {
    Q_OBJECT
public:
    // The dynamic property of a marked field, true while the mark is on.
    static constexpr const char* PROPERTY = "refused";

    // Every line edit of the application whose validator is a DoubleValidator or an IntValidator
    // gets its mark when it first takes the focus (before that nothing can have been typed), so
    // that no form needs code of its own. Calling it again changes nothing.
    static void markNumberFieldsOf(QApplication* application);

    // The field's mark, made on the first call; the mark is a child of the field. The text the
    // field holds now, when its validator accepts it, is the value in use.
    static RefusedTextMark* of(QLineEdit* field);

    // Whether the field's mark is on.
    static bool isOn(const QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RefusedTextMark(QLineEdit* field);

    // The field holds a text it refused after the person or an action left or confirmed it.
    void refuse();
    // The field took a value, or was set again: the value it shows is the one in use.
    void take(const QString& text);
    QString toolTipText() const;

    QPointer<QLineEdit> field;
    // The field's text when it last took a value or was set.
    QString taken;
    bool on = false;
    QString toolTipBefore;
    QString styleSheetBefore;
};

} // namespace tavrimond
