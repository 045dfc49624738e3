// The program's main window: owns the current project, creates every action, view, panel and
// mediator once, hands the project out to them, and answers New, Open, Recent and Exit.
#pragma once

#include "common/gui/SimpleMainWindow.h"
#include "data/ProjectData.h"

#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QCloseEvent;
class QShowEvent;
class QTabWidget;
class QToolBar;
class QWidget;

namespace tavrimond {

class AboutAction;
class AddImagesAction;
class AnaglyphImagePreviewWidget;
class AnaglyphListView;
class BokehExportAction;
class BokehPrecomputeAction;
class DepthExportAction;
class DepthPrecomputeAction;
class BandingsToggleAction;
class BandingsToolPlugin;
class AnaglyphListDepthToolMediator;
class BokehPlugin;
class DepthToolPlugin;
class BokehToggleAction;
class BokehViewMediator;
class DepthToggleAction;
class DepthViewMediator;
class CompositeImageListViewWidget;
class CompositeImagePreviewWidget;
class CreateInterlacedImageAction;
class DefaultImageFilter;
class DepthOfFieldAction;
class HandOverGate;
class ImageListViewModel;
class LoadImagesAction;
class LoadInterlacedImageAction;
class MarginsPlugin;
class MechanicalPitchTestAction;
class OpenQuiltWindowAction;
class OpticalPitchTestAction;
class OptionsAction;
class OriginalViewToggleAction;
class PrintMenuBar;
class RecentFilesMenu;
class SaveProjectAction;
class SaveProjectAsAction;
class SequenceInfoWidget;
class SimulateAction;
class SimulationMediator;
class SimulationMenuBar;
class SimulationRenderWidget;
class StatusMessagePlugin;
class StereoBaseAction;
class ThumbImagePreviewWidget;
class ThumbListView;
class ThumbListViewMediator;
class ToolActionMediator;
class VideoTabWidget;

class TavrimondWindow : public SimpleMainWindow {
    Q_OBJECT
public:
    explicit TavrimondWindow(const QString& projectPath, QWidget* parent = nullptr);
    ~TavrimondWindow() override;

    // Loads a project file and makes it current; failures are shown in message boxes and keep
    // the current project.
    void loadFile(const QString& path);
    // Makes the project current and hands it to every object that shows or edits it.
    void setModel(std::shared_ptr<ProjectData> project);
    // A project handed over by a second start: waits while a modal dialog or message box awaits
    // an answer (a later hand-over replaces a waiting one); then the window comes to the front,
    // asks before replacing unsaved work, and loads it.
    void receiveProject(const QString& path);

    std::shared_ptr<ProjectData> getProject() const { return project; }
    QTabWidget* getTabWidget() const { return tabWidget; }
    QToolBar* getFileToolBar() const { return fileToolBar; }
    QToolBar* getToolsToolBar() const { return toolsToolBar; }
    RecentFilesMenu* getRecentFilesMenu() const { return recentFilesMenu; }
    ImageListViewModel* getImageListViewModel() const { return imageListViewModel; }
    ThumbListView* getThumbListView() const { return thumbListView; }
    PrintMenuBar* getPrintMenuBar() const { return printMenuBar; }
    SimulationMenuBar* getSimulationPanel() const { return simulationMenuBar; }
    SimulationRenderWidget* getSimulationView() const { return simulationRenderWidget; }
    VideoTabWidget* getVideoTab() const { return videoTabWidget; }
    std::shared_ptr<SimulationMediator> getSimulationMediator() const { return simulationMediator; }

public slots:
    void onNewProjectAction();
    void onOpenProjectAction();
    void onExitAction();
    void onRecentFileSelected(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createComponents();
    void createMenus();
    void createToolbars();
    // True when the project may be replaced: it is saved, or the user agreed to drop its changes.
    bool confirmDiscardChanges();
    // Shows "Project file not found!" with the path when it names no file; true when it did.
    bool reportedMissing(const QString& path);
    void openHandedOverProject(const QString& path);
    // Shows the window in front, and in front of it the dialogs it waits for, the last one active.
    void bringToFront(const QList<QWidget*>& dialogs);

    std::shared_ptr<ProjectData> project;
    RecentFilesMenu* recentFilesMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    SaveProjectAction* saveAction = nullptr;
    SaveProjectAsAction* saveAsAction = nullptr;
    QAction* exitAction = nullptr;
    AboutAction* aboutAction = nullptr;
    OptionsAction* optionsAction = nullptr;
    OpenQuiltWindowAction* openQuiltWindowAction = nullptr;
    LoadImagesAction* loadImagesAction = nullptr;
    AddImagesAction* addImagesAction = nullptr;
    LoadInterlacedImageAction* loadInterlacedImageAction = nullptr;
    DepthPrecomputeAction* depthPrecomputeAction = nullptr;
    DepthExportAction* depthExportAction = nullptr;
    BokehPrecomputeAction* bokehPrecomputeAction = nullptr;
    BokehExportAction* bokehExportAction = nullptr;
    CreateInterlacedImageAction* createInterlacedImageAction = nullptr;
    SimulateAction* simulateAction = nullptr;
    OpticalPitchTestAction* opticalPitchTestAction = nullptr;
    MechanicalPitchTestAction* mechanicalPitchTestAction = nullptr;
    StereoBaseAction* stereoBaseAction = nullptr;
    DepthOfFieldAction* depthOfFieldAction = nullptr;
    SimulationMenuBar* simulationMenuBar = nullptr;
    SimulationRenderWidget* simulationRenderWidget = nullptr;
    PrintMenuBar* printMenuBar = nullptr;
    SequenceInfoWidget* sequenceInfoWidget = nullptr;
    CompositeImageListViewWidget* compositeImageListViewWidget = nullptr;
    CompositeImagePreviewWidget* compositeImagePreviewWidget = nullptr;
    ThumbListView* thumbListView = nullptr;
    ThumbImagePreviewWidget* thumbImagePreviewWidget = nullptr;
    ThumbListViewMediator* thumbListViewMediator = nullptr;
    AnaglyphListView* anaglyphListView = nullptr;
    AnaglyphImagePreviewWidget* anaglyphImagePreviewWidget = nullptr;
    BandingsToolPlugin* bandingsToolPlugin = nullptr;
    OriginalViewToggleAction* originalViewToggleAction = nullptr;
    BandingsToggleAction* bandingsToggleAction = nullptr;
    DepthToggleAction* depthViewToggleAction = nullptr;
    BokehToggleAction* bokehViewToggleAction = nullptr;
    BokehPlugin* bokehPlugin = nullptr;
    DepthToolPlugin* depthToolPlugin = nullptr;
    AnaglyphListDepthToolMediator* anaglyphListDepthToolMediator = nullptr;
    DepthViewMediator* depthViewMediator = nullptr;
    BokehViewMediator* bokehViewMediator = nullptr;
    QAction* depthToggleAction = nullptr;
    QAction* bokehToggleAction = nullptr;
    QAction* singleViewAction = nullptr;
    QAction* anaglyphViewAction = nullptr;
    MarginsPlugin* thumbMarginsPlugin = nullptr;
    MarginsPlugin* anaglyphMarginsPlugin = nullptr;
    StatusMessagePlugin* statusMessagePlugin = nullptr;
    StatusMessagePlugin* readFailurePlugin = nullptr;
    ToolActionMediator* toolActionMediator = nullptr;
    ImageListViewModel* imageListViewModel = nullptr;
    DefaultImageFilter* imageFilter = nullptr;
    QToolBar* fileToolBar = nullptr;
    QToolBar* toolsToolBar = nullptr;
    QTabWidget* tabWidget = nullptr;
    // The video comparison tab: a placeholder until its widget is built.
    VideoTabWidget* videoTabWidget = nullptr;
    QString projectPath;
    bool projectLoaded = false;
    HandOverGate* handOverGate = nullptr;
    std::shared_ptr<SimulationMediator> simulationMediator;
};

} // namespace tavrimond
