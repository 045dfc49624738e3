// The warning after opening a project whose view files are gone: the count and the first paths.
#include "tavrimond/gui/window/MissingViewsReport.h"

#include "tests/support/BadViewFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

// Each entry carries only its path, kept in the order given; an empty list gives an empty
// FilesData, which the test uses for the case with no views at all.
std::shared_ptr<FilesData> filesAt(const QStringList& paths) {
    auto files = std::make_shared<FilesData>();
    for (const QString& path : paths) {
        auto file = std::make_shared<FileData>();
        file->setFilePath(path);
        files->append(file);
    }
    return files;
}

// A file that exists but holds nothing still counts as present, while a symbolic link whose target
// was never written counts as gone. With seven gone, the first five are named and the rest are
// summed up as 7 - 5 = 2 more.
TEST(MissingViewsReportTest, CountsTheGoneViewsAndNamesTheFirstFive) {
    QTemporaryDir dir;
    const QString here = writeImageFile(dir.filePath("here.png"));
    const QString empty = writeEmptyFile(dir.filePath("empty.png")); // there, though unreadable
    const QString brokenLink = dir.filePath("link.png");
    // The link points at a file the test never writes, so the link itself is on disk but leads
    // nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.png"), brokenLink));
    QStringList gone;
    for (int i = 1; i <= 6; ++i)
        gone << dir.filePath(QString("gone%1.png").arg(i));

    // No text is expected when every file is present, and none for an empty list either.
    EXPECT_EQ(MissingViewsReport::warningText(*filesAt({here, empty})), "");
    EXPECT_EQ(MissingViewsReport::warningText(*filesAt({})), "");
    EXPECT_EQ(MissingViewsReport::warningText(*filesAt({here, gone[0]})),
              "1 view of this project is missing:\n\n" + gone[0]);
    // The report keeps the list's order and skips the present file between the two gone ones; with
    // two it switches to the plural wording.
    EXPECT_EQ(MissingViewsReport::warningText(*filesAt({gone[0], here, brokenLink})),
              "2 views of this project are missing:\n\n" + gone[0] + "\n" + brokenLink);
    // One broken link and six gone files make seven entries: the first five are listed, and the
    // two left over go into the closing line.
    const QStringList seven = QStringList{brokenLink} + gone;
    EXPECT_EQ(MissingViewsReport::warningText(*filesAt(seven)),
              "7 views of this project are missing:\n\n" + seven.mid(0, 5).join("\n") + "\nand 2 more.");
}

} // namespace
