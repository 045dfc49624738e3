// Tool button of the bandings overlay. It also carries the print section and its validator, so
// the overlay can ask whether the print allows it, which messages to show, and when to repaint.
// The overlay creates it, so it lives with the overlay rather than with the window's verbs.
#pragma once

#include "data/BandingsToolValidator.h"
#include "data/Observer.h"
#include "data/PrintData.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class BandingsToggleAction : public QAction, public Observer<PrintData> {
    Q_OBJECT
public:
    explicit BandingsToggleAction(QObject* parent = nullptr);

    // Follows the new print section (the previous one no longer reaches the action), then
    // updates the icon, validates and announces the result.
    void setModel(const std::shared_ptr<PrintData>& model) override;
    std::shared_ptr<PrintData> model() const { return print; }

    // The result of the last validation.
    bool isValid() const;
    ValidationErrors getErrors() const;

    // "bandings-vertical" for vertical lenses, "bandings-horizontal" otherwise.
    void updateIcon();

signals:
    // After every validation this action runs.
    void dataChanged();

private:
    void revalidate();

    std::shared_ptr<PrintData> print;
    BandingsToolValidator validator;
};

} // namespace tavrimond
