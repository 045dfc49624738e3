// Benchmark of the project file under hostile content. Prints, in seconds:
//  - loading a file of 100,000 nested elements and one of 100,000 attributes on the root;
//  - saving a project whose text holds a million "&" (and the same text through the DOM's own
//    writer, measured in the same run, with --dom);
//  - validating a project whose print width is a text of 20 MB.
//
//   project_file_bench [--dom]   (--dom also times the DOM's own parser and writer: minutes)
#include "data/DataSerializer.h"
#include "data/InterlacingValidator.h"
#include "data/LayoutUtils.h"
#include "data/MechanicalPitchTestDataValidator.h"
#include "data/OpticalPitchTestDataValidator.h"
#include "data/SimulationDataValidator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace tavrimond;

namespace {

// Runs the work once and returns its wall time in seconds from QElapsedTimer's monotonic clock;
// nanoseconds are divided by 1e9, so a run of 2,500,000 ns reads 0.0025.
double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Replaces any earlier content at the path; if the file cannot be opened, nothing is written and
// the caller is not told.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Opens every element before closing any, so nesting reaches count levels deep: for 3 this gives
// "<a><a><a></a></a></a>". Each level costs 7 bytes, so 100000 levels make 700000 bytes (683 KB in
// the printout).
QByteArray nested(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "<a>";
    for (int i = 0; i < count; ++i)
        bytes += "</a>";
    return bytes;
}

// A single empty root element with count distinct attributes a0, a1, … each set to "1": for 2 this
// gives <project a0="1" a1="1"/>.
QByteArray attributes(int count) {
    QByteArray bytes = "<project";
    for (int i = 0; i < count; ++i)
        bytes += " a" + QByteArray::number(i) + "=\"1\"";
    return bytes + "/>";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Only the first argument is looked at; any other argument is ignored.
    const bool dom = argc > 1 && std::strcmp(argv[1], "--dom") == 0;
    QTemporaryDir dir;

    // Both hostile documents are built before any timing starts, so building them is not part of
    // the figures.
    const struct {
        const char* name;
        QByteArray bytes;
    } hostile[] = {{"100000 nested elements", nested(100000)}, {"100000 attributes", attributes(100000)}};
    for (const auto& file : hostile) {
        // Both cases share one path; the second file overwrites the first before it is loaded.
        const QString path = dir.filePath("hostile.tavrimond");
        writeFile(path, file.bytes);
        QString reason;
        // The reason holds either "loaded" or the error text from readProject, so a rejected file
        // still shows how long the rejection took.
        const double load = seconds([&] {
            auto project = DataSerializer::readProject(path);
            reason = project ? QStringLiteral("loaded") : project.error();
        });
        std::printf("load %-24s (%4lld KB): %8.3f s  (%s)\n", file.name, file.bytes.size() / 1024LL, load,
                    reason.toLocal8Bit().constData());
        if (dom) {
            // A fresh QDomDocument parses the same bytes and the result is discarded, as a
            // reference for the project loader's time on that input.
            const double parse = seconds([&] { QDomDocument().setContent(file.bytes); });
            std::printf("  DOM parser alone, same file: %8.3f s\n", parse);
        }
    }

    auto project = DataSerializer::createDefaultProject();
    // A million '&' characters, each of which must be escaped when the text is written as XML.
    project->stereoBase()->setAngleOfView(QString(1000000, u'&'));
    const QString projectPath = dir.filePath("amp.tavrimond");
    bool written = false;
    const double save =
        seconds([&] { written = DataSerializer::writeProject(*project, projectPath).has_value(); });
    std::printf("save a text of 1000000 \"&\":           %8.3f s  (%s)\n", save,
                written ? "written" : "failed");
    // The same flag is reused for the reload result, so the printed word reflects the load, not
    // the save.
    const double reload = seconds([&] { written = DataSerializer::readProject(projectPath).has_value(); });
    std::printf("load it back:                          %8.3f s  (%s)\n", reload,
                written ? "loaded" : "failed");
    if (dom) {
        // Building the DOM from the project happens before the timer; only serialising it with an
        // indent of 1 and converting to UTF-8 is timed.
        const QDomDocument document = DataSerializer().marshalProject(*project, QFile(projectPath));
        const double old = seconds([&] { (void)document.toString(1).toUtf8(); });
        std::printf("  DOM writer alone, same document: %8.3f s\n", old);
    }

    auto big = DataSerializer::createDefaultProject();
    // The validators take shared ownership, so the default project is moved into a shared_ptr.
    std::shared_ptr<ProjectData> shared(std::move(big));
    // A 20 MiB text of '1' digits; the margin width and both pitch tests get the same text, so
    // every validator and the layout conversion meet it.
    shared->print()->setWidth(QString(20 * 1024 * 1024, u'1'));
    shared->print()->setMarginWidth(shared->print()->width());
    shared->opticalPitchTest()->setWidth(shared->print()->width());
    shared->mechanicalPitchTest()->setWidth(shared->print()->width());
    InterlacingValidator interlacing(shared);
    SimulationDataValidator simulation(shared);
    OpticalPitchTestDataValidator optical(shared->opticalPitchTest());
    MechanicalPitchTestDataValidator mechanical(shared->mechanicalPitchTest());
    int errors = 0;
    const double validate = seconds([&] {
        interlacing.validate();
        simulation.validate();
        optical.validate();
        mechanical.validate();
        (void)LayoutUtils::convert(*shared->print());
        // Only the interlacing and simulation validators' errors are counted; the two pitch-test
        // validators are run and timed but their messages are not included.
        errors = interlacing.getErrors().errors.size() + simulation.getErrors().errors.size();
    });
    std::printf("validate with 20 MB numeric fields:    %8.3f s  (%d messages)\n", validate, errors);
    return 0;
}
