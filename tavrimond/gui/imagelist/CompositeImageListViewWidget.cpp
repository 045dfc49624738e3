// List panel switching between the thumbnail and the anaglyph list.
#include "tavrimond/gui/imagelist/CompositeImageListViewWidget.h"

#include "tavrimond/gui/imagelist/AnaglyphListView.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"
#include "tavrimond/gui/widgets/BorderLayoutWidget.h"

#include <QMenu>
#include <QStackedLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrimond {

namespace {
// Hides the drop-down arrow a QToolButton draws when it has a menu. It is set on the whole
// thumbnail sequence tool bar, but only on the menu button of the anaglyph panel.
const QString NO_MENU_ARROW = QStringLiteral("QToolButton::menu-indicator { image: none; }");

// Each tool bar here sits at the west or east side of a panel, so it is vertical. StrongFocus lets
// it take focus by both tab and click.
QToolBar* makeToolBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}
} // namespace

CompositeImageListViewWidget::CompositeImageListViewWidget(ThumbListView* thumbListView,
                                                           AnaglyphListView* anaglyphListView,
                                                           const QList<QAction*>& menuActions,
                                                           const QList<QAction*>& toolBarActions, QWidget* parent)
    : QWidget(parent), thumbListView(thumbListView), anaglyphListView(anaglyphListView), menuActions(menuActions) {
    // Registering the type by name lets previewModeChanged carry a PreviewMode through queued
    // connections.
    qRegisterMetaType<PreviewMode>("PreviewMode");
    createComponents(toolBarActions);
    // The two lists show the same stretch of the sequence whichever is scrolled.
    connect(thumbListView->horizontalScrollBar(), &QScrollBar::valueChanged, anaglyphListView->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The two connections end after one round trip, because QScrollBar::setValue emits nothing
    // when the value does not change. If one bar has a shorter range, its clamped value is sent
    // back and pulls the other bar to it.
    connect(anaglyphListView->horizontalScrollBar(), &QScrollBar::valueChanged, thumbListView->horizontalScrollBar(),
            &QScrollBar::setValue);
}

// InstantPopup opens the menu on a press anywhere on the button, not just on a separate arrow
// part.
QToolButton* CompositeImageListViewWidget::makeMenuButton(QMenu* menu) {
    auto* button = new QToolButton(this);
    button->setIcon(QIcon::fromTheme("hamburger-menu"));
    button->setToolTip(tr("Other..."));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// Both panels get the same toolBarActions and the same trim and extend actions. A QAction placed
// in several tool bars stays a single action, so its enabled and checked state is shared by both
// panels.
void CompositeImageListViewWidget::createComponents(const QList<QAction*>& toolBarActions) {
    thumbPanel = new BorderLayoutWidget(this);
    thumbPanel->addWidget(thumbListView, BorderLayoutWidget::CENTER);
    QToolBar* thumbViews = makeToolBar(this);
    thumbViews->addActions(toolBarActions);
    thumbPanel->addWidget(thumbViews, BorderLayoutWidget::WEST);

    anaglyphPanel = new BorderLayoutWidget(this);
    anaglyphPanel->addWidget(anaglyphListView, BorderLayoutWidget::CENTER);
    QToolBar* anaglyphViews = makeToolBar(this);
    anaglyphViews->addActions(toolBarActions);
    anaglyphPanel->addWidget(anaglyphViews, BorderLayoutWidget::WEST);

    m_thumbMenu = new QMenu(this);
    m_thumbMenu->addActions(menuActions);
    // The separator is added only when caller actions precede it, so the menu never starts with a
    // separator.
    if (!menuActions.isEmpty())
        m_thumbMenu->addSeparator();
    m_thumbMenu->addAction(thumbListView->reverseAction());
    m_thumbMenu->addSeparator();
    m_thumbMenu->addAction(thumbListView->enableSelectedAction());
    m_thumbMenu->addAction(thumbListView->enableAllAction());
    m_thumbMenu->addSeparator();
    m_thumbMenu->addAction(thumbListView->disableSelectedAction());
    m_thumbMenu->addAction(thumbListView->disableAllAction());
    m_thumbMenu->addAction(thumbListView->disableOddImagesAction());
    m_thumbMenu->addAction(thumbListView->disableEvenImagesAction());
    m_thumbMenu->addSeparator();
    m_thumbMenu->addAction(thumbListView->deleteSelectedAction());
    m_thumbMenu->addAction(thumbListView->deleteAllAction());

    QToolBar* thumbSequence = makeToolBar(this);
    thumbSequence->setStyleSheet(NO_MENU_ARROW);
    thumbSequence->addWidget(makeMenuButton(m_thumbMenu));
    thumbSequence->addAction(thumbListView->trimAction());
    thumbSequence->addAction(thumbListView->extendAction());
    thumbPanel->addWidget(thumbSequence, BorderLayoutWidget::EAST);

    m_anaglyphMenu = new QMenu(this);
    m_anaglyphMenu->addActions(menuActions);
    if (!menuActions.isEmpty())
        m_anaglyphMenu->addSeparator();
    m_anaglyphMenu->addAction(anaglyphListView->reverseAction());

    QToolButton* anaglyphButton = makeMenuButton(m_anaglyphMenu);
    anaglyphButton->setStyleSheet(NO_MENU_ARROW);
    // NoArrow here, together with the style sheet set on the button itself, keeps this button
    // looking like the thumbnail panel's one.
    anaglyphButton->setArrowType(Qt::NoArrow);
    QToolBar* anaglyphSequence = makeToolBar(this);
    anaglyphSequence->addWidget(anaglyphButton);
    anaglyphSequence->addAction(thumbListView->trimAction());
    anaglyphSequence->addAction(thumbListView->extendAction());
    anaglyphPanel->addWidget(anaglyphSequence, BorderLayoutWidget::EAST);

    // Both panels stay laid out (so both scroll bars keep their ranges and scroll together);
    // the one in front paints its whole area so the other does not show through.
    thumbPanel->setAutoFillBackground(true);
    anaglyphPanel->setAutoFillBackground(true);
    stack = new QStackedLayout();
    stack->addWidget(anaglyphPanel);
    stack->addWidget(thumbPanel);
    // With StackAll every panel stays visible and laid out, and setCurrentWidget only raises one
    // above the other. This is why both scroll bars keep valid ranges for the syncing connections.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(stack);
    // This matches the initial previewMode of FIRST_PREVIEW, so a first
    // setPreviewMode(FIRST_PREVIEW) returns early and emits nothing.
    stack->setCurrentWidget(thumbPanel);
}

// A mode other than FIRST_PREVIEW or SECOND_PREVIEW is stored and signalled, but it leaves the
// panel in front unchanged.
void CompositeImageListViewWidget::setPreviewMode(PreviewMode mode) {
    if (mode == previewMode)
        return;
    previewMode = mode;
    if (mode == FIRST_PREVIEW)
        stack->setCurrentWidget(thumbPanel);
    else if (mode == SECOND_PREVIEW)
        stack->setCurrentWidget(anaglyphPanel);
    emit previewModeChanged(mode);
}

// In StackAll mode this is the panel on top; the other panel is still shown underneath it.
QWidget* CompositeImageListViewWidget::currentPanel() const {
    return stack->currentWidget();
}

QWidget* CompositeImageListViewWidget::thumbnailPanel() const {
    return thumbPanel;
}

QWidget* CompositeImageListViewWidget::anaglyphPanelWidget() const {
    return anaglyphPanel;
}

} // namespace tavrimond
