// The main window: construction (actions, central area, menus, tool bars), the project hand-out
// and the project lifecycle.
#include "tavrimond/gui/window/TavrimondWindow.h"

#include "common/Config.h"
#include "common/SessionSettings.h"
#include "common/gui/FileUtils.h"
#include "common/gui/RecentFilesMenu.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/DataSerializer.h"
#include "tavrimond/actions/AboutAction.h"
#include "tavrimond/actions/AddImagesAction.h"
#include "tavrimond/actions/BokehExportAction.h"
#include "tavrimond/actions/BokehPrecomputeAction.h"
#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/CreateInterlacedImageAction.h"
#include "tavrimond/actions/DepthExportAction.h"
#include "tavrimond/actions/DepthOfFieldAction.h"
#include "tavrimond/actions/DepthPrecomputeAction.h"
#include "tavrimond/actions/DepthToggleAction.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/actions/LoadInterlacedImageAction.h"
#include "tavrimond/actions/MechanicalPitchTestAction.h"
#include "tavrimond/actions/OpenQuiltWindowAction.h"
#include "tavrimond/actions/OpticalPitchTestAction.h"
#include "tavrimond/actions/OptionsAction.h"
#include "tavrimond/actions/OriginalViewToggleAction.h"
#include "tavrimond/actions/SaveProjectAction.h"
#include "tavrimond/actions/SaveProjectAsAction.h"
#include "tavrimond/actions/SimulateAction.h"
#include "tavrimond/actions/StereoBaseAction.h"
#include "tavrimond/gui/forms/PrintMenuBar.h"
#include "tavrimond/gui/forms/SimulationMediator.h"
#include "tavrimond/gui/forms/SimulationMenuBar.h"
#include "tavrimond/gui/forms/VideoTabWidget.h"
#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/CompositeImageListViewWidget.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/SequenceInfoWidget.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/mediators/AnaglyphListDepthToolMediator.h"
#include "tavrimond/gui/mediators/AnaglyphListViewMediator.h"
#include "tavrimond/gui/mediators/BokehViewMediator.h"
#include "tavrimond/gui/mediators/CompositeImageListViewMediator.h"
#include "tavrimond/gui/mediators/DepthViewMediator.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"
#include "tavrimond/gui/mediators/ToolActionMediator.h"
#include "tavrimond/gui/mediators/VideoTabMediator.h"
#include "tavrimond/gui/previews/AnaglyphImagePreviewWidget.h"
#include "tavrimond/gui/previews/CompositeImagePreviewWidget.h"
#include "tavrimond/gui/previews/DefaultImageFilter.h"
#include "tavrimond/gui/previews/ThumbImagePreviewWidget.h"
#include "tavrimond/gui/tools/BandingsToggleAction.h"
#include "tavrimond/gui/tools/BandingsToolPlugin.h"
#include "tavrimond/gui/tools/BokehPlugin.h"
#include "tavrimond/gui/tools/DepthToolPlugin.h"
#include "tavrimond/gui/tools/MarginsPlugin.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"
#include "tavrimond/gui/widgets/FieldTypingWatcher.h"
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"
#include "tavrimond/gui/widgets/SidebarScrollArea.h"
#include "tavrimond/gui/window/HandOverGate.h"
#include "tavrimond/gui/window/MissingViewsReport.h"
#include "tavrimond/gui/window/ModalFocusWatcher.h"
#include "tavrimond/gui/window/SimulationRenderWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenuBar>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtDebug>

namespace tavrimond {

namespace {

// Appends the actions to the target in list order. A null entry becomes a separator only when the
// target is a QMenu; on a tool bar it is skipped, so createToolbars adds its separators itself.
void addEntries(QWidget* target, const QList<QAction*>& entries) {
    // A null entry is a separator; QMenu collapses the doubles left by actions not in the build.
    for (QAction* entry : entries) {
        if (entry)
            target->addAction(entry);
        else if (auto* menu = qobject_cast<QMenu*>(target))
            menu->addSeparator();
    }
}

// Wraps a side panel in a scroll area that scrolls only vertically. Because the widget is
// resizable, the content is stretched to the area's width instead of scrolling sideways.
SidebarScrollArea* makeSidePanel(QWidget* content, QWidget* parent) {
    auto* area = new SidebarScrollArea(parent);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace

// simulationMediator is built in the initializer list because createActions already hands it to
// the pitch test actions. The steps run in a fixed order: actions first, since components, menus
// and tool bars take them; components before setModel, which hands the project to them.
TavrimondWindow::TavrimondWindow(const QString& projectPath, QWidget* parent)
    : SimpleMainWindow(parent), projectPath(projectPath), simulationMediator(std::make_shared<SimulationMediator>()) {
    // The title is "Tavrimond " followed by the standard version string from Config.
    setWindowTitle(QStringLiteral("Tavrimond ") + Config::getVersion().getStandardVersion());
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/Anaglyph.svg")));
    createActions();
    createComponents();
    createMenus();
    createToolbars();
    // A default project is made current before the window is shown, so project is never null.
    // confirmDiscardChanges, closeEvent and setModel all dereference it. A path given at start is
    // loaded later, in showEvent.
    setModel(std::shared_ptr<ProjectData>(DataSerializer::createDefaultProject()));
    // The watcher is never stored; the window, as its parent, owns it and deletes it.
    new ModalFocusWatcher(this);
    // A held hand-over brings the window and what holds it to the front at once, so the person who
    // started the second copy sees why nothing opens yet.
    handOverGate = new HandOverGate([this](const QString& path) { openHandedOverProject(path); },
                                    [this](const QList<QWidget*>& holding) { bringToFront(holding); }, this);
}

// Every widget, action and mediator made here has the window as its QObject parent and is deleted
// with it. The project and the simulation mediator go with their shared_ptrs.
TavrimondWindow::~TavrimondWindow() = default;

// Every action gets the window as its parent. None of them has a project yet; setModel hands each
// its part of the project later.
void TavrimondWindow::createActions() {
    // The file list arrives with each project.
    depthViewToggleAction = new DepthToggleAction(this);
    bokehViewToggleAction = new BokehToggleAction(this);
    // The same two toggle objects are also kept as plain QAction pointers. These feed the generic
    // action lists and ToolActionMediator, while the typed pointers go to the view mediators.
    depthToggleAction = depthViewToggleAction;
    bokehToggleAction = bokehViewToggleAction;
    depthPrecomputeAction = new DepthPrecomputeAction(nullptr, this);
    depthExportAction = new DepthExportAction(nullptr, this);
    bokehPrecomputeAction = new BokehPrecomputeAction(nullptr, this);
    bokehExportAction = new BokehExportAction(nullptr, this);

    // The shortcut goes through tr, so a translation may change it. The icon comes from the
    // current icon theme.
    newAction = new QAction(QIcon::fromTheme(QStringLiteral("document-new")), tr("&New project"), this);
    newAction->setShortcut(QKeySequence(tr("Ctrl+N")));
    newAction->setStatusTip(tr("Create a new document"));
    connect(newAction, &QAction::triggered, this, &TavrimondWindow::onNewProjectAction);

    openAction = new QAction(QIcon::fromTheme(QStringLiteral("document-open")), tr("&Open project..."), this);
    openAction->setShortcut(QKeySequence(tr("Ctrl+O")));
    openAction->setStatusTip(tr("Open an existing project file"));
    connect(openAction, &QAction::triggered, this, &TavrimondWindow::onOpenProjectAction);

    // The recent list is updated by the save actions, so it exists before them.
    recentFilesMenu = new RecentFilesMenu(5, Config::getSettingsFile(), SessionProperties::Files::RECENT_FILES_PROPERTY, this);
    recentFilesMenu->setTitle(tr("Recent projects"));
    // A chosen entry goes through onRecentFileSelected, which checks that the file exists and
    // whether there are unsaved changes before loading.
    connect(recentFilesMenu, &RecentFilesMenu::recentFileSelected, this, &TavrimondWindow::onRecentFileSelected);

    saveAction = new SaveProjectAction(this);
    // Each saved path is handed to the recent list, as loadFile does for each loaded one.
    connect(saveAction, &SaveProjectAction::projectSaved, recentFilesMenu, &RecentFilesMenu::adjustForCurrentFile);
    // Ctrl+S is there for a value being typed: the save takes it first.
    connect(new FieldTypingWatcher(this), &FieldTypingWatcher::typingChanged, saveAction,
            &SaveProjectAction::setFieldTyping);
    // Save As is wired to the same recent-list update as Save.
    saveAsAction = new SaveProjectAsAction(this);
    connect(saveAsAction, &SaveProjectAsAction::projectSaved, recentFilesMenu,
            &RecentFilesMenu::adjustForCurrentFile);

    loadImagesAction = new LoadImagesAction(this);
    addImagesAction = new AddImagesAction(this);
    createInterlacedImageAction = new CreateInterlacedImageAction(this);
    loadInterlacedImageAction = new LoadInterlacedImageAction(this);

    exitAction = new QAction(QIcon::fromTheme(QStringLiteral("application-exit")), tr("Exit"), this);
    // Exit calls close(), so the unsaved-changes question in closeEvent still runs.
    connect(exitAction, &QAction::triggered, this, &TavrimondWindow::onExitAction);

    openQuiltWindowAction = new OpenQuiltWindowAction(this);
    opticalPitchTestAction = new OpticalPitchTestAction(this);
    // Both pitch tests share the window's single mediator with the render widget and
    // SimulateAction, so their requests reach the same live view.
    opticalPitchTestAction->setSimulationMediator(simulationMediator);
    mechanicalPitchTestAction = new MechanicalPitchTestAction(this);
    mechanicalPitchTestAction->setSimulationMediator(simulationMediator);
    stereoBaseAction = new StereoBaseAction(this);
    depthOfFieldAction = new DepthOfFieldAction(this);
    simulateAction = new SimulateAction(this);
    aboutAction = new AboutAction(this);
    optionsAction = new OptionsAction(this);
    originalViewToggleAction = new OriginalViewToggleAction(this);
    bandingsToggleAction = new BandingsToggleAction(this);

    // The single and anaglyph view actions have icons only; the text is in their tool tips. Single
    // starts out checked.
    singleViewAction = new QAction(QIcon::fromTheme(QStringLiteral("single-view")), QString(), this);
    singleViewAction->setObjectName(QStringLiteral("singleViewAction"));
    singleViewAction->setToolTip(tr("Single image"));
    singleViewAction->setCheckable(true);
    singleViewAction->setChecked(true);
    anaglyphViewAction = new QAction(QIcon::fromTheme(QStringLiteral("anaglyph-view")), QString(), this);
    anaglyphViewAction->setObjectName(QStringLiteral("anaglyphViewAction"));
    anaglyphViewAction->setToolTip(tr("Anaglyph"));
    anaglyphViewAction->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one view action unchecks the other.
    auto* viewGroup = new QActionGroup(this);
    viewGroup->addAction(singleViewAction);
    viewGroup->addAction(anaglyphViewAction);
}

void TavrimondWindow::createComponents() {
    // One list model is shared by the thumb list and the anaglyph list, so both always show the
    // same rows. The single image filter is likewise shared by both previews.
    imageListViewModel = new ImageListViewModel(this);
    thumbListView = new ThumbListView(this);
    thumbListView->setModel(imageListViewModel);
    imageFilter = new DefaultImageFilter(this);
    thumbImagePreviewWidget = new ThumbImagePreviewWidget(this);
    thumbImagePreviewWidget->setFilter(imageFilter);
    // The thumb list mediator drives the preview mode used by the toggles below, and it reports
    // read failures to the top overlay.
    thumbListViewMediator = new ThumbListViewMediator(imageListViewModel, thumbListView, thumbImagePreviewWidget, this);
    anaglyphListView = new AnaglyphListView(this);
    anaglyphListView->setModel(imageListViewModel);
    anaglyphImagePreviewWidget = new AnaglyphImagePreviewWidget(this);

    // Overlay tools, in painting order. The bandings follow their toggle below.
    bandingsToolPlugin = new BandingsToolPlugin(this);
    thumbImagePreviewWidget->addPlugin(bandingsToolPlugin);
    statusMessagePlugin = new StatusMessagePlugin(this);
    thumbImagePreviewWidget->addPlugin(statusMessagePlugin);
    // The central status overlay starts out disabled. It is handed to the depth and bokeh view
    // mediators further down.
    statusMessagePlugin->setEnabled(false);
    // Why the current view cannot be read, along the top: the middle is the status overlay's.
    readFailurePlugin = new StatusMessagePlugin(this);
    readFailurePlugin->setPlacement(StatusMessagePlugin::Placement::Top);
    thumbImagePreviewWidget->addPlugin(readFailurePlugin);
    readFailurePlugin->setEnabled(true);
    // The top overlay shows whatever message the thumb list mediator reports for the current view.
    connect(thumbListViewMediator, &ThumbListViewMediator::currentReadFailureChanged, readFailurePlugin,
            &StatusMessagePlugin::setMessage);
    // There is one margins plugin for each preview. Both get project->print() in setModel.
    thumbMarginsPlugin = new MarginsPlugin(this);
    thumbImagePreviewWidget->addPlugin(thumbMarginsPlugin);
    thumbMarginsPlugin->setEnabled(true);
    anaglyphMarginsPlugin = new MarginsPlugin(this);
    anaglyphImagePreviewWidget->addPlugin(anaglyphMarginsPlugin);
    anaglyphMarginsPlugin->setEnabled(true);
    anaglyphImagePreviewWidget->setFilter(imageFilter);
    // The depth ruler draws over the anaglyph's margins; its actions join that preview's tool bar.
    depthToolPlugin = new DepthToolPlugin(this);
    // When no session settings instance exists, the plugin keeps its own maximum. Otherwise the
    // stored option is used, and 5 when it was never set.
    if (const SessionSettings* settings = SessionSettings::instance())
        depthToolPlugin->setMaxParallax(
            settings->value(SessionProperties::Options::DEPTH_TOOL_MAX_PARALLAX, 5).toInt());
    anaglyphImagePreviewWidget->addPlugin(depthToolPlugin);
    anaglyphListDepthToolMediator =
        new AnaglyphListDepthToolMediator(imageListViewModel, anaglyphListView, depthToolPlugin, this);
    // The focus tool paints over everything else, so it comes last.
    bokehPlugin = new BokehPlugin(this);
    thumbImagePreviewWidget->addPlugin(bokehPlugin);

    // The preview's tool bar takes its actions when the composite preview is built below.
    for (QAction* action : {static_cast<QAction*>(originalViewToggleAction),
                            static_cast<QAction*>(bandingsToggleAction), depthToggleAction, bokehToggleAction}) {
        if (action)
            thumbImagePreviewWidget->addAction(action);
    }
    // This acts only when the toggle is switched on, by returning the preview to the normal image.
    // Switching it off changes nothing here.
    connect(originalViewToggleAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            thumbListViewMediator->setPreviewMode(NORMAL_IMAGE);
    });
    // Switching bandings on also returns the preview to the normal image. The overlay is enabled
    // or disabled to match the toggle in both directions.
    connect(bandingsToggleAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            thumbListViewMediator->setPreviewMode(NORMAL_IMAGE);
        bandingsToolPlugin->setEnabled(on);
    });
    for (QAction* action : bokehPlugin->getActions())
        thumbImagePreviewWidget->addAction(action);
    // The view mediators come after the toggles, the list mediator, the status overlay, the focus
    // tool and the filter they drive.
    depthViewMediator = new DepthViewMediator(depthViewToggleAction, thumbListViewMediator, statusMessagePlugin, this);
    bokehViewMediator = new BokehViewMediator(bokehPlugin, bokehViewToggleAction, thumbListViewMediator,
                                              statusMessagePlugin, bokehPlugin, imageFilter, this);
    toolActionMediator = new ToolActionMediator(originalViewToggleAction, bandingsToggleAction, depthToggleAction,
                                                bokehToggleAction, this);

    sequenceInfoWidget = new SequenceInfoWidget(this);
    // Hovering a row shows that item's file name. Leaving the rows gives an invalid index, which
    // clears the name.
    connect(thumbListView, &AbstractImageListView::mouseHoverIndexChanged, this, [this](const QModelIndex& index) {
        sequenceInfoWidget->setFileName(index.isValid() ? imageListViewModel->itemFromIndex(index)->fileName()
                                                        : QString());
    });
    // Only the thumb list's selection is counted. The count comes from the selection model's
    // selected indexes, narrowed from qsizetype to int.
    connect(thumbListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        sequenceInfoWidget->setSelectedCount(int(thumbListView->selectionModel()->selectedIndexes().size()));
    });
    // The anaglyph list feeds the same file-name field as the thumb list, so the last hover in
    // either list wins.
    connect(anaglyphListView, &AbstractImageListView::mouseHoverIndexChanged, this, [this](const QModelIndex& index) {
        sequenceInfoWidget->setFileName(index.isValid() ? imageListViewModel->itemFromIndex(index)->fileName()
                                                        : QString());
    });

    compositeImagePreviewWidget =
        new CompositeImagePreviewWidget(thumbImagePreviewWidget, anaglyphImagePreviewWidget, this);
    // The 5, 5, 5, 0 margins match those of the video and simulation tabs below, so all three tabs
    // line up.
    compositeImagePreviewWidget->setContentsMargins(5, 5, 5, 0);
    connect(singleViewAction, &QAction::triggered, this,
            [this] { compositeImagePreviewWidget->setPreviewMode(FIRST_PREVIEW); });
    connect(anaglyphViewAction, &QAction::triggered, this,
            [this] { compositeImagePreviewWidget->setPreviewMode(SECOND_PREVIEW); });
    // This keeps the view buttons in step when the mode changes by some other way. setChecked does
    // not emit triggered, so there is no loop back into setPreviewMode. Other modes leave both
    // buttons as they are.
    connect(compositeImagePreviewWidget, &DualImagePreviewWidget::previewModeChanged, this, [this](PreviewMode mode) {
        if (mode == FIRST_PREVIEW)
            singleViewAction->setChecked(true);
        else if (mode == SECOND_PREVIEW)
            anaglyphViewAction->setChecked(true);
    });

    compositeImageListViewWidget =
        new CompositeImageListViewWidget(thumbListView, anaglyphListView, {loadImagesAction, addImagesAction},
                                         {singleViewAction, anaglyphViewAction}, this);

    videoTabWidget = new VideoTabWidget(this);
    videoTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    videoTabWidget->setContentsMargins(5, 5, 5, 0);
    // The render widget is given the mediator before any setModel call, so it already listens to
    // the hub when the first project arrives.
    simulationRenderWidget = new SimulationRenderWidget(this);
    simulationRenderWidget->setSimulationMediator(simulationMediator);
    simulationRenderWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    simulationRenderWidget->setContentsMargins(5, 5, 5, 0);

    printMenuBar = new PrintMenuBar(loadImagesAction, createInterlacedImageAction, this);
    simulationMenuBar = new SimulationMenuBar(loadInterlacedImageAction, simulateAction, this);

    SidebarScrollArea* printPanel = makeSidePanel(printMenuBar, this);
    SidebarScrollArea* simulationPanel = makeSidePanel(simulationMenuBar, this);
    // Both side panels as wide as the wider one.
    const int panelWidth = std::max(printPanel->sizeHint().width(), simulationPanel->sizeHint().width());
    printMenuBar->setMinimumWidth(panelWidth);
    simulationMenuBar->setMinimumWidth(panelWidth);

    tabWidget = new QTabWidget(this);
    tabWidget->addTab(compositeImagePreviewWidget, tr("Image"));
    tabWidget->addTab(simulationRenderWidget, tr("Simulation"));
    tabWidget->addTab(videoTabWidget, tr("Video"));
    // The tab bar never takes keyboard focus, so focus stays in the page content.
    tabWidget->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The mediator is not stored; the window owns it as its parent. It connects the render
    // widget's video action to the video tab and the tab widget.
    new VideoTabMediator(simulationRenderWidget->getSimulationVideoAction(), videoTabWidget, tabWidget, this);

    auto* central = new QWidget(this);
    // The grid has three rows. Row 0 holds the print panel, the tabs and the simulation panel.
    // Rows 1 and 2 span all three columns with the sequence info and the image lists. Only the
    // tabs column and row 0 grow with the window.
    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(printPanel, 0, 0);
    layout->addWidget(tabWidget, 0, 1);
    layout->addWidget(simulationPanel, 0, 2);
    layout->addWidget(sequenceInfoWidget, 1, 0, 1, 3);
    layout->addWidget(compositeImageListViewWidget, 2, 0, 1, 3);
    layout->setColumnStretch(0, 0);
    layout->setColumnStretch(1, 100);
    layout->setColumnStretch(2, 0);
    layout->setRowStretch(0, 100);
    layout->setRowStretch(1, 0);
    layout->setRowStretch(2, 0);
    setCentralWidget(central);

    // Any init from the simulation hub switches the window to the Simulation tab.
    connect(simulationMediator.get(), &SimulationMediator::init, this, [this] { tabWidget->setCurrentIndex(1); });
    new AnaglyphListViewMediator(imageListViewModel, anaglyphListView, anaglyphImagePreviewWidget, this);
    new CompositeImageListViewMediator(compositeImageListViewWidget, compositeImagePreviewWidget, this);
}

// Null entries mark the separators. The Help menu has a single entry, so it is filled directly.
void TavrimondWindow::createMenus() {
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    addEntries(fileMenu, {newAction, openAction});
    fileMenu->addMenu(recentFilesMenu);
    addEntries(fileMenu, {saveAction, saveAsAction, nullptr, loadImagesAction, addImagesAction,
                          loadInterlacedImageAction, nullptr, depthPrecomputeAction, depthExportAction, nullptr,
                          bokehPrecomputeAction, bokehExportAction, nullptr, openQuiltWindowAction, nullptr,
                          exitAction});

    QMenu* toolsMenu = menuBar()->addMenu(tr("Tools"));
    addEntries(toolsMenu, {createInterlacedImageAction, simulateAction, nullptr, opticalPitchTestAction,
                           mechanicalPitchTestAction, stereoBaseAction, depthOfFieldAction, nullptr, optionsAction});

    QMenu* helpMenu = menuBar()->addMenu(tr("Help"));
    helpMenu->addAction(aboutAction);
}

// QMainWindow::saveState identifies tool bars by their object names. The spacer expands to push
// About to the far end of the tools bar.
void TavrimondWindow::createToolbars() {
    fileToolBar = addToolBar(tr("File"));
    fileToolBar->setObjectName(QStringLiteral("fileToolBar"));
    addEntries(fileToolBar, {newAction, openAction, saveAction, saveAsAction});

    toolsToolBar = addToolBar(tr("Tools"));
    toolsToolBar->setObjectName(QStringLiteral("toolsToolBar"));
    toolsToolBar->addSeparator();
    addEntries(toolsToolBar, {opticalPitchTestAction, mechanicalPitchTestAction});
    toolsToolBar->addSeparator();
    toolsToolBar->addAction(optionsAction);
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setVisible(true);
    toolsToolBar->addWidget(spacer);
    toolsToolBar->addAction(aboutAction);

    // Both bars stay fixed. Without a context menu, they cannot be hidden from the tool bar area.
    for (QToolBar* bar : {fileToolBar, toolsToolBar}) {
        bar->setMovable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

// The shared_ptr is replaced first and the old project is released once no other holder keeps it.
// Every consumer then gets the new project or its part. Any consumer added later must be listed
// here too.
void TavrimondWindow::setModel(std::shared_ptr<ProjectData> newProject) {
    project = std::move(newProject);
    // The thumb list's visible rows are read before the swap and passed to the list model together
    // with the new file list.
    const QList<int> visibleRows = thumbListView->getVisibleIndices();
    // The same file list object goes to the list model, the depth and bokeh actions and the
    // sequence info widget.
    const std::shared_ptr<FilesData> files = project->print()->image()->files();

    imageListViewModel->setModel(files, visibleRows);
    thumbListView->setModel(imageListViewModel);
    anaglyphListView->setModel(imageListViewModel);
    // An empty project sets no current index, so nothing is selected.
    if (imageListViewModel->rowCount() > 0)
        thumbListView->setCurrentIndex(imageListViewModel->index(0, 0));
    printMenuBar->setModel(project);
    simulationMenuBar->setModel(project);
    simulationRenderWidget->setModel(project);
    saveAction->setModel(project);
    saveAsAction->setModel(project);
    depthOfFieldAction->setModel(project->depthOfField());
    stereoBaseAction->setModel(project->stereoBase());
    opticalPitchTestAction->setModel(project->opticalPitchTest());
    mechanicalPitchTestAction->setModel(project->mechanicalPitchTest());
    imageFilter->setModel(project->print());
    bandingsToggleAction->setModel(project->print());
    bandingsToolPlugin->setModel(project->print());
    bokehPlugin->setModel(project);
    depthToolPlugin->setModel(project);
    depthViewMediator->setModel(project);
    bokehViewMediator->setModel(project);
    depthPrecomputeAction->setModel(files);
    depthExportAction->setModel(files);
    bokehPrecomputeAction->setModel(files);
    bokehExportAction->setModel(files);
    bokehPrecomputeAction->setProject(project);
    bokehExportAction->setProject(project);
    thumbMarginsPlugin->setModel(project->print());
    anaglyphMarginsPlugin->setModel(project->print());
    loadImagesAction->setModel(project->print());
    addImagesAction->setModel(project->print());
    createInterlacedImageAction->setModel(project);
    loadInterlacedImageAction->setModel(project->simulation());
    simulateAction->setModel(project);
    simulateAction->setSimulationMediator(simulationMediator);
    sequenceInfoWidget->setModel(files);
    openQuiltWindowAction->setModel(project);
    openQuiltWindowAction->setThumbListView(thumbListView);
}

// A saved project passes without a dialog. Otherwise No is the default button, and only an
// explicit Yes returns true.
bool TavrimondWindow::confirmDiscardChanges() {
    if (project->saved())
        return true;
    return SimpleMessageBox::question(this, tr("Warning"),
                                      tr("The project has not been saved. Are you sure you want to discard "
                                         "its changes?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TavrimondWindow::onNewProjectAction() {
    // A value still being typed is committed first, so it belongs to the project that is being
    // replaced.
    FocusedFieldCommitter::commit(this);
    // Asked even for a saved project: New throws the whole set-up away.
    const auto answer = SimpleMessageBox::question(this, QStringLiteral("New project"),
                                                   QStringLiteral("Reset existing project?"),
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Only Yes replaces the project, with a fresh default one. The recent list and the current
    // path are left unchanged.
    if (answer == QMessageBox::Yes)
        setModel(std::shared_ptr<ProjectData>(DataSerializer::createDefaultProject()));
}

void TavrimondWindow::onOpenProjectAction() {
    FocusedFieldCommitter::commit(this);
    // The discard question comes before the file dialog. Declining either one keeps the current
    // project.
    if (!confirmDiscardChanges())
        return;
    const QString path = FileUtils::getOpenFile(this, tr("Load project"), Config::getSettingsFile(),
                                                SessionProperties::Files::LAST_OPEN_DIR,
                                                tr("Tavrimond project (*.tavrimond)"));
    // An empty path means the file dialog was cancelled. The dialog remembers its last folder
    // under LAST_OPEN_DIR in the settings file.
    if (!path.isEmpty())
        loadFile(path);
}

void TavrimondWindow::onExitAction() {
    close();
}

// A folder or a path that is gone: told with the path, before the current project is put at stake.
bool TavrimondWindow::reportedMissing(const QString& path) {
    // isFile is false both for folders and for paths that do not exist. A relative path such as
    // "a.tavrimond" is shown resolved against the current directory, in native separators.
    if (QFileInfo(path).isFile())
        return false;
    SimpleMessageBox::critical(this, tr("Error"),
                               tr("Project file not found!") + QStringLiteral("\n\n") +
                                   QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                               QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

void TavrimondWindow::onRecentFileSelected(const QString& path) {
    FocusedFieldCommitter::commit(this);
    // The missing check comes first, so a stale recent entry is reported without asking about
    // unsaved work.
    if (!reportedMissing(path) && confirmDiscardChanges())
        loadFile(path);
}

void TavrimondWindow::receiveProject(const QString& path) {
    // The gate decides when to let the path through; it then calls openHandedOverProject, or
    // bringToFront while it holds the path.
    handOverGate->offer(path);
}

void TavrimondWindow::bringToFront(const QList<QWidget*>& dialogs) {
    // Only the minimised state goes: a maximised or full-screen window comes back as it was, not
    // at its maximised size with the frame's title bar above the screen.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    // The window is raised in every case, whether it was minimised or not.
    raise();
    // Without a window manager nothing else would put the dialogs back in front of the window
    // they block; in turn, so that a question stays in front of the dialog that asked it.
    for (QWidget* dialog : dialogs)
        dialog->raise();
    if (dialogs.isEmpty())
        activateWindow();
    else
        dialogs.last()->activateWindow();
}

void TavrimondWindow::openHandedOverProject(const QString& path) {
    FocusedFieldCommitter::commit(this);
    // A job's waiting dialog, which lets the hand-over through, stays in front of the window it
    // blocks.
    QList<QWidget*> waiting;
    // At most one dialog is passed on: the application's active modal widget, if there is one.
    if (QWidget* modal = QApplication::activeModalWidget())
        waiting << modal;
    bringToFront(waiting);
    // The window comes to the front before any question, so the missing-file box or the discard
    // question opens over a visible window. An empty path only brings it to the front.
    if (path.isEmpty() || reportedMissing(path) || !confirmDiscardChanges())
        return;
    loadFile(path);
}

void TavrimondWindow::loadFile(const QString& path) {
    // This check runs here again because showEvent calls loadFile directly, without checking
    // first.
    if (reportedMissing(path))
        return;
    // The result works like an expected value: it tests false on failure, carries error() and is
    // dereferenced for the project.
    auto loaded = DataSerializer::readProject(path);
    if (!loaded) {
        // A failure is both logged and shown with the reader's error text. setModel is never
        // reached, so the current project stays.
        qWarning().noquote() << "Project not loaded:" << path << loaded.error();
        SimpleMessageBox::critical(this, tr("Error"), tr("Error loading project!") + QStringLiteral("\n\n") +
                                                          loaded.error(),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    setModel(std::shared_ptr<ProjectData>(std::move(*loaded)));
    // The recent list is updated only after the new project is current.
    recentFilesMenu->adjustForCurrentFile(path);
    // The project stays open as it is: the views may come back, or be loaded again.
    const QString missing = MissingViewsReport::warningText(*project->print()->image()->files());
    // An empty report means every view was found, so no box is shown.
    if (!missing.isEmpty())
        SimpleMessageBox::warning(this, tr("Warning"), missing, QMessageBox::Ok, QMessageBox::Ok);
}

void TavrimondWindow::showEvent(QShowEvent* event) {
    SimpleMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and are
    // ignored. The flag makes the start path load at most once, even when it is empty.
    if (event->spontaneous() || projectLoaded)
        return;
    // After the first show, so that an error box has the visible window as its parent.
    QTimer::singleShot(0, this, [this] {
        if (!projectPath.isEmpty())
            loadFile(projectPath);
    });
    // The flag is set before the deferred load runs, so another show in between cannot queue a
    // second load.
    projectLoaded = true;
}

void TavrimondWindow::closeEvent(QCloseEvent* event) {
    // A value typed and not yet confirmed is part of the project the question is about.
    FocusedFieldCommitter::commit(this);
    // A saved project returns with the close event left as it came, so the window closes.
    if (project->saved())
        return;
    // The event is ignored before the question, so closing stays cancelled unless the answer is
    // Yes. No is the default button.
    event->ignore();
    const auto answer = SimpleMessageBox::question(
        this, tr("Warning"), tr("The project has not been saved. Are you sure you want to exit?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        event->accept();
}

} // namespace tavrimond
