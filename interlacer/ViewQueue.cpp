// Ordered decoding ahead of the accumulation, bounded by capacity of memory.
#include "interlacer/ViewQueue.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <new>

namespace tavrimond {

namespace {

// Never throws: a failure yields its reason.
ViewQueue::LoadedView load(const ImageProvider& provider, std::uint16_t index) {
    try {
        return provider.readImage(index);
    } catch (const std::bad_alloc&) {
        return std::unexpected(QObject::tr("not enough memory"));
    } catch (const std::exception& e) {
        return std::unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
        return std::unexpected(QString());
    }
}

} // namespace

unsigned int ViewQueue::viewsAtOnce(std::uint64_t canvasBytes, std::uint64_t viewBytes, std::uint64_t viewCost,
                                    std::uint64_t availableBytes, unsigned int threads) {
    if (viewCost == 0)
        return 2;
    const std::uint64_t budget = canvasBytes * 5 / 2 + viewBytes;
    // A tenth of what is left stays free: the heap cannot always fit a view into blocks that
    // other views freed, so the process holds somewhat more than the views it holds.
    const std::uint64_t room = budget > canvasBytes ? (budget - canvasBytes) / 10 * 9 : 0;
    std::uint64_t views = room / viewCost;
    // Leave a fifth of the free memory to the rest of the machine.
    if (availableBytes > 0)
        views = std::min(views, availableBytes / 5 * 4 / viewCost);
    views = std::min<std::uint64_t>(views, std::max(1u, threads));
    return static_cast<unsigned int>(std::max<std::uint64_t>(views, 1));
}

std::uint64_t ViewQueue::availableMemory() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').first().toULongLong() * 1024;
    }
    return 0;
}

ViewQueue::ViewQueue(const ImageProvider& provider, std::uint16_t count, unsigned int capacity)
    : provider(provider), count(count), capacity(std::max(1u, capacity)) {
    refill();
}

ViewQueue::~ViewQueue() {
    drain();
}

void ViewQueue::refill() {
    while (ahead && held < capacity && launched < count) {
        const std::uint16_t index = launched++;
        ++held;
        try {
            pending.push_back(std::async(std::launch::async, [this, index] { return load(provider, index); }));
        } catch (...) {
            // No thread to be had: the view is made when taken.
            pending.push_back(std::async(std::launch::deferred, [this, index] { return load(provider, index); }));
        }
    }
}

ViewQueue::LoadedView ViewQueue::take() {
    if (taken >= count)
        return std::unexpected(QString());
    const std::uint16_t index = taken++;
    if (pending.empty()) {
        // Not decoded ahead: made here, in its own slot.
        ++held;
        if (launched <= index)
            launched = index + 1;
        return load(provider, index);
    }
    LoadedView view = std::unexpected(QString());
    try {
        view = pending.front().get();
    } catch (...) {
        // Kept as no view: the reason is unknown.
    }
    pending.pop_front();
    return view;
}

bool ViewQueue::nextIsReady() {
    if (taken >= count || pending.empty())
        return false;
    return pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ViewQueue::giveBack(unsigned int views) {
    held -= std::min(held, views);
    refill();
}

void ViewQueue::stopAhead() {
    ahead = false;
}

void ViewQueue::drain() {
    ahead = false;
    for (auto& future : pending)
        if (future.valid())
            future.wait();
    pending.clear();
    taken = count;
}

} // namespace tavrimond
