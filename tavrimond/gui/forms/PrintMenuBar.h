// Side panel in which the user sets up the print: printer resolutions, lens sheet, layout of
// copies, registration margins and blending of the sequence. It edits the project's print and
// image records in place and refreshes each field when its record value changes. Other code
// finds the fields by their object names.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QWidget>

#include <memory>

class QAction;

namespace tavrimond {

class Ui_PrintMenuBar;

class PrintMenuBar : public QWidget, public Observer<ProjectData> {
    Q_OBJECT

public:
    // Takes both actions over (the panel becomes their parent); its buttons trigger them.
    PrintMenuBar(QAction* loadImagesAction, QAction* interlaceAction, QWidget* parent = nullptr);
    ~PrintMenuBar() override;

    void setModel(const std::shared_ptr<ProjectData>& project) override;

public slots:
    // Shows every value of the records. Showing never writes: the controls are quiet while
    // they are set, so opening a project leaves it saved.
    void updateView();

private slots:
    void opticalPitchFieldEditingFinished();
    void mechanicalPitchFieldEditingFinished();
    void horizontalResolutionFieldEditingFinished();
    void verticalResolutionFieldEditingFinished();
    void widthFieldEditingFinished();
    void heightFieldEditingFinished();
    void marginWidthFieldEditingFinished();
    void marginHeightFieldEditingFinished();
    void rowsEditingFinished();
    void colsEditingFinished();
    void sideImagesToBlendEditingFinished();
    void marginsPositionChanged();
    void lensOrientationChanged();
    void autoBlendChanged();
    void transitionChanged(int position);

private:
    void updateWidthsForLockedProportions();
    void updateHeightsForLockedProportions();

    // Single-field refreshes, shared by the record connections and updateView().
    void showOpticalPitch();
    void showMechanicalPitch();
    void showHorizontalResolution();
    void showVerticalResolution();
    void showWidth();
    void showHeight();
    void showMarginWidth();
    void showMarginHeight();
    void showAutoBlend();
    void showTransition();
    void showRows();
    void showCols();
    void showSideImagesToBlend();
    void showMarginsPosition();
    void showLensOrientation();
    void showMechanicalPitchEnabled();

    std::shared_ptr<PrintData> print() const;
    std::shared_ptr<ImageData> image() const;

    Ui_PrintMenuBar* ui;
    std::shared_ptr<ProjectData> m_project;
};

} // namespace tavrimond
