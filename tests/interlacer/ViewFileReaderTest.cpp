// Reading view files: only regular files, sizes from the header, and truncated or corrupt files
// refused with their reason instead of being printed with a grey band.
#include "TestImages.h"

#include "interlacer/FileImageProvider.h"
#include "interlacer/ViewFileReader.h"
#include "tests/support/BadViewFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavrimond;

using tavrimond::ViewFileReader;

namespace {

// Each test gets a fresh temporary directory and the bytes of a 320x240 JPEG written in SetUp, so
// a case can write cut or altered copies of those bytes under its own name and compare them with
// the whole file.
class ViewFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp ends the test before its body, so no case runs with paths
        // into a directory that was never made.
        ASSERT_TRUE(dir.isValid());
        // A photograph-like JPEG large enough that cutting it loses whole rows.
        ASSERT_TRUE(TestImages::write(
            path("full.jpg"), 320, 240, [](int x, int y) { return QColor(x % 256, y % 256, (x * y) % 256); },
            "JPG"));
        // The JPEG is read back from disk rather than encoded in memory, so the tests cut exactly
        // the bytes that decode as "full.jpg".
        QFile full(path("full.jpg"));
        ASSERT_TRUE(full.open(QIODevice::ReadOnly));
        jpeg = full.readAll();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A failed ASSERT here returns only from this helper, not from the calling test, so a case
    // goes on to read a file that may be missing or short.
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    QByteArray jpeg;
};

} // namespace

// Four paths that are not regular files, each refused by both readSize and decode with a reason
// naming what the path is.
TEST_F(ViewFileReaderTest, OnlyRegularFilesAreRead) {
    // The link has a .png name but resolves to a character device, so the name alone cannot decide
    // the refusal.
    ASSERT_TRUE(QFile::link("/dev/zero", path("b.png")));
    // Opening a FIFO for reading blocks until a writer opens it, so a reader that opened this path
    // before checking its type would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"b.png", "device"},
        {"pipe.png", "pipe"},
        {"folder.png", "folder"},
        {"missing.png", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On failure the result holds no size, and error() carries the reason text that is checked
        // below.
        const auto size = ViewFileReader::readSize(path(c.name));
        ASSERT_FALSE(size);
        EXPECT_TRUE(size.error().contains(c.reason)) << size.error().toStdString();
        // decode fills the image passed to it; here it must fail without touching the file's
        // contents.
        Magick::Image image;
        const auto decoded = ViewFileReader::decode(path(c.name), image);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.error().contains(c.reason)) << decoded.error().toStdString();
    }
}

TEST_F(ViewFileReaderTest, AHugeFileIsSizedFromItsFirstBytesOnly) {
    // 8 GB that no decoder knows, without taking the disk space: reading it whole would run
    // out of memory.
    QFile huge(path("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize sets the length to 8 GiB without writing it, so the file is all zero bytes and no
    // decoder recognises it.
    ASSERT_TRUE(huge.resize(8LL * 1024 * 1024 * 1024));
    huge.close();
    QElapsedTimer timer;
    timer.start();
    const auto size = ViewFileReader::readSize(path("huge.png"));
    EXPECT_FALSE(size);
    // The 5-second bound fails a reader that pulls in the whole file before giving up.
    EXPECT_LT(timer.elapsed(), 5000);

    // The same call on a real JPEG must still give its header's size, so the failure above is not
    // readSize failing on everything.
    const auto good = ViewFileReader::readSize(path("full.jpg"));
    ASSERT_TRUE(good) << good.error().toStdString();
    EXPECT_EQ(*good, QSize(320, 240));
}

TEST_F(ViewFileReaderTest, TruncatedOrCorruptJpegIsRefused) {
    QByteArray corrupt = jpeg;
    // The file keeps its length: 200 bytes from the middle onward become 0xff, so only the content
    // is damaged and the end-of-file check cannot be what catches it.
    corrupt.replace(corrupt.size() / 2, 200, QByteArray(200, '\xff'));
    QByteArray png;
    {
        ASSERT_TRUE(TestImages::writeUniform(path("full.png"), 300, 200, Qt::red));
        QFile file(path("full.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason; // empty when the file decodes
    } cases[] = {
        {"whole.jpg", jpeg, ""},
        {"truncated.jpg", jpeg.left(jpeg.size() / 2), "truncated or corrupt"},
        {"corrupt.jpg", corrupt, "truncated or corrupt"},
        {"truncated.png", png.left(png.size() / 3), ""},
        {"empty.jpg", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, c.bytes);
        Magick::Image image;
        const auto decoded = ViewFileReader::decode(path(c.name), image);
        // Two cases have an empty reason; the name picks between the one that must decode
        // ("whole.jpg") and the cut PNG, which must only fail.
        if (*c.reason == 0 && QByteArray(c.name) == "whole.jpg") {
            ASSERT_TRUE(decoded) << decoded.error().toStdString();
            EXPECT_EQ(image.columns(), 320u);
            EXPECT_EQ(image.rows(), 240u);
        } else if (*c.reason == 0) {
            EXPECT_FALSE(decoded); // a PNG cut short fails in the decoder itself
        } else {
            ASSERT_FALSE(decoded);
            EXPECT_TRUE(decoded.error().contains(c.reason)) << decoded.error().toStdString();
            // The reason given must not carry a "reported by" attribution, only the reader's own
            // words.
            EXPECT_FALSE(decoded.error().contains("reported by")) << decoded.error().toStdString();
        }
    }
}

TEST_F(ViewFileReaderTest, TheProviderPassesTheReasonOn) {
    writeBytes("cut.jpg", jpeg.left(jpeg.size() / 2));
    // Index 0 is the whole JPEG and index 1 the cut copy, so one provider shows both the success
    // and the failure path.
    const FileImageProvider provider({path("full.jpg"), path("cut.jpg")}, FileImageProvider::NONE);
    const auto whole = provider.readImage(0);
    ASSERT_TRUE(whole) << whole.error().toStdString();
    EXPECT_EQ((*whole)->getWidth(), 320u);
    const auto cut = provider.readImage(1);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().contains("truncated or corrupt")) << cut.error().toStdString();
    // The older operation still gives an image without pixels.
    EXPECT_EQ(provider.getImage(1)->getWidth(), 0u);
}

TEST_F(ViewFileReaderTest, AHeaderThatCannotBeReadIsNamedAsSuch) {
    // The JPEG's frame header (SOF0 here) holds the height, then the width.
    QByteArray noWidth = jpeg;
    // The search finds the first FF C0 pair; it must lie after offset 0, where the start-of-image
    // marker sits.
    const qsizetype frame = noWidth.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(frame, 0);
    // After the FF C0 marker come a 2-byte length, a 1-byte precision, a 2-byte height and a
    // 2-byte width, so offsets 7 and 8 are the width, which becomes zero.
    noWidth[frame + 7] = 0;
    noWidth[frame + 8] = 0;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty-size.png", tavrimond::testing::pngClaiming(0, 0)},
        {"seven-bits.png", tavrimond::testing::pngClaiming(16, 16, 7)},
        {"too-wide.png", tavrimond::testing::pngClaiming(0x7fffffff, 16)},
        {"start-only.jpg", tavrimond::testing::jpegStartOnly()},
        {"no-width.jpg", noWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, c.bytes);
        const auto size = ViewFileReader::readSize(path(c.name));
        // If readSize wrongly succeeds, the message prints the size it claimed to read.
        ASSERT_FALSE(size) << size->width() << " x " << size->height();
        Magick::Image image;
        const auto decoded = ViewFileReader::decode(path(c.name), image);
        ASSERT_FALSE(decoded);
        for (const QString& reason : {size.error(), decoded.error()}) {
            EXPECT_TRUE(reason.startsWith("not an image, or its header is damaged")) << reason.toStdString();
            EXPECT_FALSE(reason.contains("Unknown error", Qt::CaseInsensitive)) << reason.toStdString();
            EXPECT_FALSE(reason.contains("reported by")) << reason.toStdString();
        }
    }
}
