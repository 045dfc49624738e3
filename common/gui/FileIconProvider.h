// Icons of the program's file dialogs, taken by name from the compiled-in icon themes.
#pragma once

#include <QFileIconProvider>
#include <QStringList>

namespace tavrimond {

class FileIconProvider : public QFileIconProvider {
public:
    FileIconProvider();
    ~FileIconProvider() override;

    QIcon icon(QAbstractFileIconProvider::IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;

private:
    QStringList imageSuffixes;
};

} // namespace tavrimond
