// Recent-files menu; the settings file is the only copy of the list, read at every change.
#include "common/gui/RecentFilesMenu.h"

#include "common/SessionSettings.h"

#include <QAction>
#include <QFileInfo>

namespace tavrimond {

// The actions must exist before createMenus adds them, and updateRecentActions then fills them
// from the stored list.
RecentFilesMenu::RecentFilesMenu(int maxFileNumber, const QString& settingsFile, const QString& key,
                                 QWidget* parent)
    : QMenu(parent), maxFileNumber(maxFileNumber), settingsFile(settingsFile), key(key) {
    createActions();
    createMenus();
    updateRecentActions();
}

RecentFilesMenu::~RecentFilesMenu() = default;

QStringList RecentFilesMenu::readList() const {
    // Every read opens the settings anew, so changes made by other menus on the same key are
    // picked up.
    SessionSettings settings(settingsFile);
    return settings.value(key).toStringList();
}

void RecentFilesMenu::writeList(const QStringList& list) const {
    SessionSettings settings(settingsFile);
    settings.setValue(key, list);
}

void RecentFilesMenu::adjustForCurrentFile(const QString& filePath) {
    // Example: stored [b, a, c] with maximum 3: opening a gives [a, b, c], and opening d gives [d,
    // b, a].
    QStringList list = readList();
    list.removeAll(filePath);
    list.prepend(filePath);
    // std::max turns a negative maximum into 0, which empties the list instead of looping forever.
    while (list.size() > std::max(maxFileNumber, 0))
        list.removeLast();
    writeList(list);
    updateRecentActions();
}

void RecentFilesMenu::clear() {
    writeList(QStringList());
    updateRecentActions();
}

void RecentFilesMenu::createActions() {
    // The number of entries is fixed here. A stored list that is longer than the number of entries
    // is only partly shown.
    for (int i = 0; i < maxFileNumber; ++i) {
        auto* action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, action] {
            // The action's data holds the full path; only its text is shortened to the file name.
            emit recentFileSelected(action->data().toString());
        });
        recentFileActions << action;
    }
    clearAction = new QAction(tr("Clear"), this);
    connect(clearAction, &QAction::triggered, this, &RecentFilesMenu::clear);
}

void RecentFilesMenu::createMenus() {
    for (QAction* action : recentFileActions)
        addAction(action);
    addSeparator();
    addAction(clearAction);
}

void RecentFilesMenu::updateRecentActions() {
    const QStringList list = readList();
    const qsizetype shown = std::min<qsizetype>(recentFileActions.size(), list.size());
    for (qsizetype i = 0; i < shown; ++i) {
        // "&" would otherwise turn into a shortcut marker and vanish from the name.
        recentFileActions[i]->setText(QFileInfo(list[i]).fileName().replace(QLatin1Char('&'), QLatin1String("&&")));
        recentFileActions[i]->setData(list[i]);
        recentFileActions[i]->setVisible(true);
    }
    for (qsizetype i = shown; i < recentFileActions.size(); ++i)
        recentFileActions[i]->setVisible(false);
    // With an empty list the whole menu is disabled, Clear included.
    setEnabled(!list.isEmpty());
}

} // namespace tavrimond
