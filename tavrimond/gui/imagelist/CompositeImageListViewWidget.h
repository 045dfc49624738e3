// The panel under the previews of the "Image" tab: the thumbnail list or the anaglyph list,
// each framed by a tool bar of view actions and a tool bar with the "Other..." menu and the
// trim and extend actions. The two lists always scroll together.
#pragma once

#include "tavrimond/gui/widgets/PreviewMode.h"

#include <QAction>
#include <QList>
#include <QWidget>

class QMenu;
class QStackedLayout;
class QToolButton;

namespace tavrimond {

class AnaglyphListView;
class BorderLayoutWidget;
class ThumbListView;

class CompositeImageListViewWidget : public QWidget {
    Q_OBJECT
public:
    // menuActions open both "Other..." menus; toolBarActions fill the left tool bar of both lists.
    CompositeImageListViewWidget(ThumbListView* thumbListView, AnaglyphListView* anaglyphListView,
                                 const QList<QAction*>& menuActions, const QList<QAction*>& toolBarActions,
                                 QWidget* parent = nullptr);

    // FIRST_PREVIEW shows the thumbnail list, SECOND_PREVIEW the anaglyph list.
    void setPreviewMode(PreviewMode mode);
    PreviewMode getPreviewMode() const { return previewMode; }

    QMenu* thumbMenu() const { return m_thumbMenu; }
    QMenu* anaglyphMenu() const { return m_anaglyphMenu; }
    QWidget* currentPanel() const;
    QWidget* thumbnailPanel() const;
    QWidget* anaglyphPanelWidget() const;

signals:
    void previewModeChanged(PreviewMode mode);

protected:
    void createComponents(const QList<QAction*>& toolBarActions);

private:
    QToolButton* makeMenuButton(QMenu* menu);

    BorderLayoutWidget* thumbPanel = nullptr;
    BorderLayoutWidget* anaglyphPanel = nullptr;
    ThumbListView* thumbListView;
    AnaglyphListView* anaglyphListView;
    QList<QAction*> menuActions;
    QStackedLayout* stack = nullptr;
    PreviewMode previewMode = FIRST_PREVIEW;
    QMenu* m_thumbMenu = nullptr;
    QMenu* m_anaglyphMenu = nullptr;
};

} // namespace tavrimond
