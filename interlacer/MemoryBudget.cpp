// Reading the machine's memory and the process's limits, and the budget taken from them.
#include "interlacer/MemoryBudget.h"

#include <QFile>
#include <QObject>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>

namespace tavrimond {

namespace {

// The value of a "Name:   1234 kB" line of a /proc file, in bytes; 0 when absent.
std::uint64_t kilobyteField(const QByteArray& text, const char* name) {
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(name))
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').first().toULongLong() * 1024;
    }
    return 0;
}

QByteArray readProc(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

MemoryBudget::Machine MemoryBudget::machine() {
    Machine m;
    const QByteArray info = readProc("/proc/meminfo");
    m.total = kilobyteField(info, "MemTotal:");
    m.available = kilobyteField(info, "MemAvailable:");
    m.addressInUse = kilobyteField(readProc("/proc/self/status"), "VmSize:");
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        m.addressLimit = std::uint64_t(limit.rlim_cur);
    m.threads = unsigned(std::max(1, QThread::idealThreadCount()));
    return m;
}

std::uint64_t MemoryBudget::fromMachine(const Machine& m) {
    std::uint64_t budget = UINT64_MAX;
    if (m.total > 0)
        budget = m.total / 2;
    if (m.available > 0)
        budget = std::min(budget, m.available / 4 * 3);
    if (m.addressLimit > 0) {
        const std::uint64_t reserve = FIXED_RESERVE + RESERVE_PER_THREAD * std::max(1u, m.threads);
        const std::uint64_t used = m.addressInUse + reserve;
        budget = std::min(budget, m.addressLimit > used ? m.addressLimit - used : 0);
    }
    // Nothing known about the machine: a figure any machine that runs the program has.
    if (budget == UINT64_MAX)
        budget = std::uint64_t(2) << 30;
    return budget;
}

QString MemoryBudget::describe(std::uint64_t bytes) {
    if (bytes >= (std::uint64_t(1) << 30))
        return QStringLiteral("%1 GB").arg(double(bytes) / double(1 << 30), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
}

QString MemoryBudget::outOfMemoryMessage() {
    return QObject::tr("Not enough memory to interlace this print.");
}

} // namespace tavrimond
