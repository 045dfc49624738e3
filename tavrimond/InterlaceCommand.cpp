// Headless interlace command: option parsing and checks, then one interlacing job run to its end.
#include "tavrimond/InterlaceCommand.h"

#include "common/OpenTemporaryFiles.h"
#include "common/SaveFile.h"
#include "common/StatusController.h"
#include "common/geometry/PageUtils.h"
#include "data/PrintLimits.h"
#include "interlacer/InterlacerWorker.h"
#include "interlacer/WriterFaultHook.h"
#include "tavrimond/CommandUtils.h"
#include "tavrimond/InterlaceApplication.h"
#include "tavrimond/TerminationSignalWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace tavrimond {

namespace {

QString mainTr(const char* text) {
    return QCoreApplication::translate("main", text);
}

using Checked = std::expected<double, QString>;

// A real option: absent, not a number (also "nan" and "inf"), then out of [min, max].
Checked readReal(const QCommandLineParser& parser, const QString& name, const QString& label, double min,
                 double max) {
    if (!parser.isSet(name))
        return std::unexpected(label + QStringLiteral(" is mandatory."));
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::unexpected(label + QStringLiteral(" is not a number."));
    if (value < min || value > max)
        return std::unexpected(label + QStringLiteral(" must be between %1 and %2.")
                                           .arg(QString::number(min), QString::number(max)));
    return value;
}

// An integer option with a default when absent.
std::expected<int, QString> readInteger(const QCommandLineParser& parser, const QString& name,
                                        const QString& label, int fallback, int min, int max,
                                        const QString& notNumber) {
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok, 10);
    if (!ok)
        return std::unexpected(notNumber);
    if (value < min || value > max)
        return std::unexpected(label + QStringLiteral(" must be between %1 and %2.").arg(min).arg(max));
    return value;
}

// Plain image files of the folder (no hidden files), sorted by name ignoring case.
QStringList imageFiles(const QString& folder) {
    QDir dir(folder);
    dir.setFilter(QDir::Files);
    dir.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.tif")});
    QFileInfoList entries = dir.entryInfoList();
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    QStringList files;
    for (const QFileInfo& entry : entries)
        files.append(entry.absoluteFilePath());
    return files;
}

// The line of a run ended by a signal before its print was in place.
void reportInterrupted(int signal, const QString& outputFile) {
    const QString line = QStringLiteral("Interrupted (%1): \"%2\" was not written.")
                             .arg(TerminationSignalWatcher::signalName(signal), outputFile);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

bool sameFile(const QFileInfo& a, const QString& b) {
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Checks the output path; makes its folder when missing and probes that the file can be made.
std::optional<QString> checkOutput(const QString& path, bool force, const QStringList& inputFiles) {
    const QFileInfo info(path);
    if (info.exists()) {
        if (!force)
            return QStringLiteral("Output file already exists.");
        if (info.isDir())
            return QStringLiteral("Output file must not be a directory.");
        if (std::any_of(inputFiles.begin(), inputFiles.end(),
                        [&](const QString& input) { return sameFile(info, input); }))
            return QStringLiteral("Output file must not be one of the input images.");
        return std::nullopt;
    }
    // Each refusal names the path and the system's reason.
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder.absolutePath()).toStdString(), error);
        if (error)
            return QStringLiteral("Cannot create output directory \"%1\": %2.")
                .arg(folder.absolutePath(), QString::fromLocal8Bit(error.message()));
    }
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create output file \"%1\": %2.").arg(path, probe.errorString());
    probe.close();
    if (!probe.remove())
        return QStringLiteral("Cannot remove \"%1\", made to check that the output file can be written: %2.")
            .arg(path, probe.errorString());
    return std::nullopt;
}

} // namespace

void InterlaceCommand::setUpParser(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Tavrimond command line"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QString rowsText = mainTr("The interlacer will generate multiple interlaced images from the same sequence as "
                                "specified by the parameters rows and cols.");
    parser.addOptions({
        {QStringLiteral("cmd"), mainTr("Interlace a sequence of images offline.")},
        {{QStringLiteral("i"), QStringLiteral("input-dir")},
         mainTr("The directory containing the files to interlace."),
         mainTr("dir")},
        {{QStringLiteral("o"), QStringLiteral("output-file")}, mainTr("The name of the generated interlaced file."), mainTr("file")},
        {{QStringLiteral("f"), QStringLiteral("force")}, mainTr("Force output file overwrite.")},
        {{QStringLiteral("op"), QStringLiteral("optical-pitch")},
         mainTr("The lenticular sheet optical pitch in LPI (Lenses per Inch)."),
         mainTr("pitch")},
        {{QStringLiteral("mp"), QStringLiteral("mechanical-pitch")},
         mainTr("The lenticular sheet mechanical pitch in LPI (Lenses per Inch)."),
         mainTr("pitch")},
        {{QStringLiteral("hr"), QStringLiteral("horizontal-resolution")},
         mainTr("The printing device horizontal resolution in PPI (pixels per inch)."),
         mainTr("res")},
        {{QStringLiteral("vr"), QStringLiteral("vertical-resolution")},
         mainTr("The printing device vertical resolution in PPI (pixels per inch)."),
         mainTr("res")},
        {{QStringLiteral("ts"), QStringLiteral("transition-speed")},
         mainTr("The transition speed between two consecutive frames, from 0 (slow) to 10 (fast)."),
         mainTr("speed")},
        {{QStringLiteral("r"), QStringLiteral("rows")}, rowsText, mainTr("rows")},
        {{QStringLiteral("c"), QStringLiteral("cols")}, rowsText, mainTr("cols")},
        {{QStringLiteral("iw"), QStringLiteral("image-width")}, mainTr("The print width in inches."), mainTr("width")},
        {{QStringLiteral("ih"), QStringLiteral("image-height")}, mainTr("The print height in inches."), mainTr("height")},
        {{QStringLiteral("lo"), QStringLiteral("lens-orientation")},
         mainTr("The direction of the lenticular lenses, either \"vertical\" or \"horizontal\"."),
         mainTr("orientation")},
        {{QStringLiteral("m"), QStringLiteral("margins-position")},
         mainTr("The print margins positions, either \"inside\" or \"outside\"."),
         mainTr("position")},
        {{QStringLiteral("mw"), QStringLiteral("margin-width")},
         mainTr("The print left/right margin width in inches."),
         mainTr("width")},
        {{QStringLiteral("mh"), QStringLiteral("margin-height")},
         mainTr("The print top/bottom margin height in inches."),
         mainTr("height")},
        {{QStringLiteral("b"), QStringLiteral("auto-blend")}, mainTr("Enable auto blend.")},
        {{QStringLiteral("ib"), QStringLiteral("side-images-to-blend")},
         mainTr("Views left out at each end of the sequence; the views next to them take their place."),
         mainTr("images")},
        {{QStringLiteral("s"), QStringLiteral("stretch-image")},
         mainTr("Stretch the image along the lenses to the printer resolution, as the window does.")},
    });
}

std::expected<InterlacerWorkerPayload, QString> InterlaceCommand::tryParseArguments(QCommandLineParser& parser,
                                                                                     const QStringList& arguments) {
    if (!parser.parse(arguments))
        return std::unexpected(parser.errorText());

    // Input folder and its images.
    if (!parser.isSet(QStringLiteral("input-dir")))
        return std::unexpected(QStringLiteral("Input directory is mandatory."));
    const QString inputDir = parser.value(QStringLiteral("input-dir"));
    if (!QFileInfo(inputDir).isDir())
        return std::unexpected(QStringLiteral("Input directory does not exist or is not a directory."));
    const QStringList inputFiles = imageFiles(inputDir);
    if (inputFiles.isEmpty())
        return std::unexpected(QStringLiteral("Input directory does not contain images."));

    // Output file.
    const bool force = parser.isSet(QStringLiteral("force"));
    if (!parser.isSet(QStringLiteral("output-file")))
        return std::unexpected(QStringLiteral("Output file is mandatory."));
    const QString outputFile = parser.value(QStringLiteral("output-file"));
    if (const auto error = checkOutput(outputFile, force, inputFiles))
        return std::unexpected(*error);

    // Lenses and printer.
    const Checked opticalPitch =
        readReal(parser, QStringLiteral("optical-pitch"), QStringLiteral("Optical pitch"),
                 PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH);
    if (!opticalPitch)
        return std::unexpected(opticalPitch.error());
    const Checked horizontalResolution = readReal(parser, QStringLiteral("horizontal-resolution"),
                                                  QStringLiteral("Horizontal resolution"),
                                                  PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION);
    if (!horizontalResolution)
        return std::unexpected(horizontalResolution.error());
    const Checked verticalResolution = readReal(parser, QStringLiteral("vertical-resolution"),
                                                QStringLiteral("Vertical resolution"),
                                                PrintLimits::MIN_RESOLUTION, PrintLimits::MAX_RESOLUTION);
    if (!verticalResolution)
        return std::unexpected(verticalResolution.error());

    if (!parser.isSet(QStringLiteral("lens-orientation")))
        return std::unexpected(QStringLiteral("Lens orientation is mandatory."));
    const QString orientation = parser.value(QStringLiteral("lens-orientation"));
    int lensOrientation = 0;
    if (orientation.compare(QStringLiteral("vertical"), Qt::CaseInsensitive) == 0)
        lensOrientation = 0;
    else if (orientation.compare(QStringLiteral("horizontal"), Qt::CaseInsensitive) == 0)
        lensOrientation = 1;
    else
        return std::unexpected(QStringLiteral("Lest orientation must be either \"vertical\" or \"horizontal\"."));

    // Page.
    const Checked width = readReal(parser, QStringLiteral("image-width"), QStringLiteral("Width"),
                                   PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE);
    if (!width)
        return std::unexpected(width.error());
    const Checked height = readReal(parser, QStringLiteral("image-height"), QStringLiteral("Height"),
                                    PrintLimits::MIN_SIZE, PrintLimits::MAX_SIZE);
    if (!height)
        return std::unexpected(height.error());

    if (!parser.isSet(QStringLiteral("margins-position")))
        return std::unexpected(QStringLiteral("Margins position is mandatory."));
    const QString position = parser.value(QStringLiteral("margins-position"));
    MarginsPosition marginsPosition = MarginsPosition::INSIDE;
    if (position.compare(QStringLiteral("inside"), Qt::CaseInsensitive) == 0)
        marginsPosition = MarginsPosition::INSIDE;
    else if (position.compare(QStringLiteral("outside"), Qt::CaseInsensitive) == 0)
        marginsPosition = MarginsPosition::OUTSIDE;
    else
        return std::unexpected(QStringLiteral("Margins position must be either \"inside\" or \"outside\"."));

    // Margins: zero or more; inside margins must leave part of the print.
    const auto readMargin = [&](const QString& name, const QString& label, double size,
                                const QString& sizeName) -> Checked {
        if (!parser.isSet(name))
            return 0.0;
        bool ok = false;
        const double value = parser.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::unexpected(label + QStringLiteral(" is not a number."));
        if (value < 0)
            return std::unexpected(label + QStringLiteral(" must be zero or more."));
        if (marginsPosition == MarginsPosition::INSIDE && 2 * value >= size)
            return std::unexpected(label + QStringLiteral(" must be less than half the ") + sizeName +
                                   QStringLiteral("."));
        return value;
    };
    const Checked marginWidth = readMargin(QStringLiteral("margin-width"), QStringLiteral("Margin left/right"),
                                           *width, QStringLiteral("width"));
    if (!marginWidth)
        return std::unexpected(marginWidth.error());
    const Checked marginHeight = readMargin(QStringLiteral("margin-height"), QStringLiteral("Margin top/bottom"),
                                            *height, QStringLiteral("height"));
    if (!marginHeight)
        return std::unexpected(marginHeight.error());

    // Layout of the print.
    const auto rows = readInteger(parser, QStringLiteral("rows"), QStringLiteral("Rows"), 1, 1, 10,
                                  QStringLiteral("Rows is not a number."));
    if (!rows)
        return std::unexpected(rows.error());
    const auto cols = readInteger(parser, QStringLiteral("cols"), QStringLiteral("Columns"), 1, 1, 10,
                                  QStringLiteral("Columns is not a number."));
    if (!cols)
        return std::unexpected(cols.error());
    const auto sideImages =
        readInteger(parser, QStringLiteral("side-images-to-blend"), QStringLiteral("Side images to blend"), 0, 0,
                    100, QStringLiteral("Side images to blend is not a number."));
    if (!sideImages)
        return std::unexpected(sideImages.error());

    // The mechanical pitch matters only when the print is split into columns.
    std::optional<double> lensSize;
    if (*cols > 1) {
        const Checked mechanicalPitch =
            readReal(parser, QStringLiteral("mechanical-pitch"), QStringLiteral("Mechanical pitch"),
                     PrintLimits::MIN_PITCH, PrintLimits::MAX_PITCH);
        if (!mechanicalPitch)
            return std::unexpected(mechanicalPitch.error());
        // Equal pitches would put the design viewer infinitely far away.
        if (*mechanicalPitch <= *opticalPitch)
            return std::unexpected(QStringLiteral("Mechanical pitch must be greater than optical pitch."));
        lensSize = 1.0 / *mechanicalPitch;
    }

    if (!parser.isSet(QStringLiteral("transition-speed")))
        return std::unexpected(QStringLiteral("Transition speed is mandatory."));
    const auto speed = readInteger(parser, QStringLiteral("transition-speed"), QStringLiteral("Transition speed"),
                                   0, 0, 10, QStringLiteral("Transition speed is not an integer number."));
    if (!speed)
        return std::unexpected(speed.error());

    const bool stretchEnabled = parser.isSet(QStringLiteral("stretch-image"));
    const bool autoBlendEnabled = parser.isSet(QStringLiteral("auto-blend"));

    const PageLayout page = PageUtils::convert(*width, *height, *marginWidth, *marginHeight, marginsPosition);

    // The image the job makes, across and along the lenses: horizontal lenses turn the print.
    const PrintLimits::PrintPixels pixels = PrintLimits::printPixels(
        page.getTotalWidth(), page.getTotalHeight(), *horizontalResolution, *verticalResolution, lensOrientation == 0);
    if (PrintLimits::widthTooLarge(pixels))
        return std::unexpected(QStringLiteral("Total image width including margins cannot exceed %1 pixels.")
                                   .arg(PrintLimits::MAX_IMAGE_PIXELS));
    if (PrintLimits::heightTooLarge(pixels))
        return std::unexpected(QStringLiteral("Total image height including margins cannot exceed %1 pixels.")
                                   .arg(PrintLimits::MAX_IMAGE_PIXELS));

    InterlacerWorkerPayload::Data data;
    data.inputFiles = inputFiles;
    data.outputFile = outputFile;
    data.cellSize = 1.0 / *opticalPitch;
    data.lensSize = lensSize;
    data.horizontalResolution = *horizontalResolution;
    data.verticalResolution = *verticalResolution;
    data.totalWidth = page.getTotalWidth();
    data.totalHeight = page.getTotalHeight();
    data.lensOrientation = lensOrientation;
    data.rows = static_cast<quint8>(*rows);
    data.cols = static_cast<quint8>(*cols);
    data.stretchEnabled = stretchEnabled;
    data.requestedMarginWidth = page.getMarginWidth();
    data.requestedMarginHeight = page.getMarginHeight();
    // Speed 0 (slow) is the widest blend, weight 1; speed 10 (fast) a sharp step, weight 0.
    data.transitionWeight = (10 - *speed) / 10.0;
    data.transitionType = 0;
    data.autoBlendEnabled = autoBlendEnabled;
    data.sideImagesToBlend = static_cast<quint16>(*sideImages);
    return InterlacerWorkerPayload(std::move(data));
}

InterlacerWorkerPayload InterlaceCommand::parseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    setUpParser(parser);
    // On a line that parses, help and version answer on their own, whatever else is missing.
    if (parser.parse(arguments)) {
        if (parser.isSet(QStringLiteral("version")))
            showVersion();
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
            showHelp(parser);
    }
    auto payload = tryParseArguments(parser, arguments);
    if (!payload)
        showError(parser, payload.error());
    return std::move(*payload);
}

QString InterlaceCommand::helpText(const QCommandLineParser& parser) {
    // The usage line names the program alone; this command is reached through "--cmd interlace".
    QString text = parser.helpText();
    const QString options = QStringLiteral(" [options]");
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const qsizetype at = text.lastIndexOf(options, lineEnd);
    if (at >= 0)
        text.insert(at, QStringLiteral(" --cmd interlace"));
    return text;
}

void InterlaceCommand::showError(QCommandLineParser& parser, const QString& message) {
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputs("\n\n", stderr);
    std::fputs(helpText(parser).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

void InterlaceCommand::showHelp(QCommandLineParser& parser) {
    std::fputs(helpText(parser).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    std::exit(0);
}

void InterlaceCommand::showVersion() {
    const QString line = QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion() + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    std::exit(0);
}

int InterlaceCommand::execute(int argc, char** argv) {
    InterlaceApplication application(argc, argv);
    // The run needs no home folder, but it keeps the same set-up as the window.
    if (!CommandUtils::homeDirSetup()) {
        std::fputs("Cannot create application user directory!\n", stderr);
        return 1;
    }
    const InterlacerWorkerPayload payload = parseArguments(QCoreApplication::arguments());

    // Without GraphicsMagick's signal handlers, which would end the run where it stands and leave
    // the print's temporary file behind: the signals below stop the job first.
    CommandUtils::initializeMagickWithoutSignalHandlers();
    // A seam for the end-to-end tests, which make the writer fail on purpose; unset otherwise.
    // A fault it cannot arm ends the run, so that such a test cannot pass without its fault.
    if (const QString fault = qEnvironmentVariable("TAVRIMOND_WRITER_FAULT"); !WriterFaultHook::arm(fault)) {
        std::fprintf(stderr, "TAVRIMOND_WRITER_FAULT=%s cannot be armed.\n", qPrintable(fault));
        return 1;
    }
    // Another seam for those tests: the print is written as on a file system without unnamed
    // temporary files (network shares, FAT), under a hidden name from its first byte.
    if (!qEnvironmentVariableIsEmpty("TAVRIMOND_NO_UNNAMED_FILES"))
        SaveFile::setUnnamedFilesAllowed(false);
    auto controller = std::make_shared<StatusController>();
    InterlacerWorker worker(payload);
    worker.setSecondaryStatusController(controller);

    // Both connections are direct, called on the job's thread.
    std::atomic<bool> saved = false;
    QMutex failureLock;
    QString failure;
    QObject::connect(&worker, &InterlacerWorker::imageSaved, [&saved](const QString&) { saved = true; });
    QObject::connect(&worker, &InterlacerWorker::error, [&](const QString& message) {
        QMutexLocker lock(&failureLock);
        failure = message;
    });

    // The event loop only waits for the job's end and for Ctrl+C, a kill or a closed terminal.
    // The first of those interrupts the job, as Cancel does in the window: it stops at its next
    // strip and removes the print's temporary file. A second one while it stops ends the run at
    // once, with the temporary files that the saves under way have named removed first.
    QEventLoop loop;
    TerminationSignalWatcher terminationWatcher;
    std::optional<int> stoppingOn;
    QObject::connect(&terminationWatcher, &TerminationSignalWatcher::terminationRequested, &loop,
                     [&](int signal) {
                         // A print already in place needs no hurry: the job is ending anyway.
                         if (stoppingOn && !saved) {
                             // A file on a hung share must not hold the end up.
                             OpenTemporaryFiles::removeAll(std::chrono::seconds(2));
                             reportInterrupted(signal, payload.outputFile());
                             TerminationSignalWatcher::endAsKilledBy(signal);
                         }
                         stoppingOn = signal;
                         controller->interrupt();
                     });
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(&InterlacerWorker::start, &worker));
    loop.exec();
    watcher.waitForFinished();

    // A print renamed into place before the job saw a signal was written all the same.
    if (saved)
        return 0;
    // Its temporary file is gone and an older print is as it was: the run ends as the signal
    // would have ended it.
    if (stoppingOn) {
        reportInterrupted(*stoppingOn, payload.outputFile());
        TerminationSignalWatcher::endAsKilledBy(*stoppingOn);
    }
    QMutexLocker lock(&failureLock);
    QString message = QStringLiteral("The interlaced image was not written to \"%1\"").arg(payload.outputFile());
    message += failure.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + failure;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return JOB_FAILED;
}

} // namespace tavrimond
