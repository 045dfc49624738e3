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
    // The "Type" column of the dialogs, from the file name alone: the base class reads the first
    // bytes of every listed file without a known suffix, on the GUI thread, which stalls the
    // dialog on slow shares and hangs it for good on a file whose read blocks (in /proc, say).
    QString type(const QFileInfo& info) const override;

private:
    QStringList imageSuffixes;
};

} // namespace tavrimond
