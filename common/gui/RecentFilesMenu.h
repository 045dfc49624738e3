// Menu of the most recently used files, kept most recent first as a string list in the
// settings file.
#pragma once

#include <QList>
#include <QMenu>
#include <QString>

class QAction;

namespace tavrimond {

class RecentFilesMenu : public QMenu {
    Q_OBJECT
public:
    RecentFilesMenu(int maxFileNumber, const QString& settingsFile, const QString& key, QWidget* parent);
    ~RecentFilesMenu() override;

    // Puts the path first in the stored list (dropping an earlier copy), trims the list to
    // the maximum and refreshes the entries.
    void adjustForCurrentFile(const QString& filePath);

    // Empties the stored list. Hides QMenu::clear(), which would remove the menu's actions.
    void clear();

signals:
    void recentFileSelected(const QString& filePath);

private:
    void createActions();
    void createMenus();
    void updateRecentActions();
    QStringList readList() const;
    void writeList(const QStringList& list) const;

    int maxFileNumber;
    QString settingsFile;
    QString key;
    QList<QAction*> recentFileActions;
    QAction* clearAction = nullptr;
};

} // namespace tavrimond
