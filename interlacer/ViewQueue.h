// Views of an interlacing pass decoded ahead, several files at once, each on a thread of its
// own, and handed out in order. How many views may be held at once (decoded, being decoded or
// being accumulated) comes from the memory budget of the job and what one view costs.
#pragma once

#include "interlacer/ImageProvider.h"

#include <cstdint>
#include <deque>
#include <expected>
#include <future>
#include <memory>

namespace tavrimond {

class ViewQueue {
public:
    // A view, or the reason (possibly empty) why it could not be made.
    using LoadedView = std::expected<std::unique_ptr<Image>, QString>;

    // Views held at once: nine tenths of what the budget of 2.5 canvases and one view leaves
    // beside the canvas, divided by what a view costs while it is decoded; no more than the free memory of the
    // machine allows, nor than there are cores; at least one. Without a known cost, two.
    static unsigned int viewsAtOnce(std::uint64_t canvasBytes, std::uint64_t viewBytes, std::uint64_t viewCost,
                                    std::uint64_t availableBytes, unsigned int threads);
    // Memory the system can still hand out (MemAvailable), or 0 when unknown.
    static std::uint64_t availableMemory();

    ViewQueue(const ImageProvider& provider, std::uint16_t count, unsigned int capacity);
    // Waits for the decoders still running.
    ~ViewQueue();
    ViewQueue(const ViewQueue&) = delete;
    ViewQueue& operator=(const ViewQueue&) = delete;

    // The next view in order, waiting for it, or the reason it could not be made (also once all
    // were taken). It holds its slot until given back.
    LoadedView take();
    // Whether the next view is decoded already, so that taking it does not wait.
    bool nextIsReady();
    std::uint16_t nextIndex() const { return taken; }
    // A taken view is gone: its slot goes to the next file.
    void giveBack(unsigned int views = 1);
    // Decoding ahead stops: views that hold no pixels cost nothing to make when needed.
    void stopAhead();
    // Stops handing out and waits for the decoders.
    void drain();

private:
    void refill();

    const ImageProvider& provider;
    std::uint16_t count;
    unsigned int capacity;
    unsigned int held = 0; // decoding, decoded or taken and not given back
    std::uint16_t launched = 0;
    std::uint16_t taken = 0;
    bool ahead = true;
    std::deque<std::future<LoadedView>> pending;
};

} // namespace tavrimond
