// The session's render thread: it waits for work from reset/start, renders pass after pass over
// the tiles in a oneTBB arena, and starts over as soon as a newer reset (or a cancel) arrives.
#include "renderer/pathtracer/Session.h"

#include "renderer/pathtracer/kernel/RenderScene.h"
#include "renderer/pathtracer/kernel/SceneSnapshot.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>

namespace ccl {

namespace {

constexpr int TILE = 16;
constexpr int MAX_PASS_SAMPLES = 8;
// A background render shows only its last pass and one a second: its passes take up to this many
// samples from the start, so that each pixel takes its samples in a row and the workers meet
// seldom; its progress is counted tile by tile instead.
constexpr int MAX_BACKGROUND_PASS_SAMPLES = 32;
constexpr auto BACKGROUND_PROGRESS_INTERVAL = std::chrono::milliseconds(200);

struct Work {
    std::uint64_t generation = 0;
    int samples = 0;
    int threads = 0;
    bool background = false;
    int width = 0;
    int height = 0;
    kernel::CameraSnapshot camera;
    std::shared_ptr<const kernel::SceneSnapshot> scene;
};

}  // namespace

struct Session::Impl {
    explicit Impl(Session* session) : session(session) {}

    void run();
    void render(const Work& work);
    bool aborted(std::uint64_t generation) const { return generationCounter.load() != generation || quit.load(); }
    // Waits while paused; false when the work was replaced or cancelled meanwhile.
    bool holdWhilePaused(std::uint64_t generation);
    void setBuilding(bool value);
    // Under the mutex: no taken work is being rendered. A cancelled or replaced scene that is
    // still being built counts as stopped.
    bool stopped() const { return !busy || (building && aborted(takenGeneration)); }
    void updateDisplay(const Work& work, int samplesDone, bool restart);

    Session* session;
    SessionParams params;

    mutable std::mutex mutex;  // guards the fields below and the thread's state changes
    std::condition_variable changed;
    std::optional<Work> pending;
    bool started = false;
    bool paused = false;
    bool busy = false;      // the render thread is working on taken work
    bool building = false;  // ... and is still building the BVH and loading images
    bool holding = false;   // ... and waits for a pause to end
    std::uint64_t rendersStarted = 0;
    std::uint64_t takenGeneration = 0;
    std::atomic<bool> quit{false};
    std::atomic<std::uint64_t> generationCounter{0};
    std::thread thread;

    std::shared_ptr<const kernel::SceneSnapshot> snapshot;  // last copy taken by reset
    std::unique_ptr<kernel::RenderScene> renderScene;       // render thread only
    std::unique_ptr<tbb::task_arena> arena;                 // render thread only
    int arenaThreads = -1;
    std::vector<float> accum;  // render thread only

    std::mutex displayMutex;
    std::unique_ptr<DisplayDriver> driver;
    DisplayDriver::Params displayParams{};
    int2 zeroedSize{-1, -1};
};

Session::Session(const SessionParams& params, const SceneParams& sceneParams)
    : scene(new Scene(sceneParams)), d(std::make_unique<Impl>(this)) {
    d->params = params;
}

Session::~Session() {
    {
        std::lock_guard lock(d->mutex);
        d->quit = true;
        ++d->generationCounter;
        d->changed.notify_all();
    }
    if (d->thread.joinable())
        d->thread.join();
    {
        std::lock_guard lock(d->displayMutex);
        d->driver.reset();
    }
    d->renderScene.reset();
    delete scene;
}

void Session::set_display_driver(std::unique_ptr<DisplayDriver> driver) {
    std::lock_guard lock(d->displayMutex);
    d->driver = std::move(driver);
    d->zeroedSize = {-1, -1};
}

void Session::reset(const SessionParams& params, const BufferParams& buffer) {
    Work work;
    {
        std::lock_guard sceneLock(scene->mutex);
        if (!d->snapshot || d->snapshot->revision != scene->revision())
            d->snapshot = std::make_shared<kernel::SceneSnapshot>(kernel::snapshotScene(*scene));
        work.camera = kernel::snapshotCamera(*scene);
    }
    work.scene = d->snapshot;
    work.samples = std::max(params.samples, 0);
    work.threads = params.threads;
    work.background = params.background;
    work.width = std::max(buffer.full_width > 0 ? buffer.full_width : buffer.width, 0);
    work.height = std::max(buffer.full_height > 0 ? buffer.full_height : buffer.height, 0);
    const std::uint64_t total = std::uint64_t(work.width) * std::uint64_t(work.height) * std::uint64_t(work.samples);

    std::lock_guard lock(d->mutex);
    d->params = params;
    if (d->started)
        ++d->rendersStarted;
    work.generation = ++d->generationCounter;
    d->pending = std::move(work);
    progress.reset(total);  // after the new generation, so that the abandoned pass adds no more
    d->changed.notify_all();
}

void Session::start() {
    std::lock_guard lock(d->mutex);
    if (!d->started && d->pending)
        ++d->rendersStarted;
    d->started = true;
    if (!d->thread.joinable())
        d->thread = std::thread([this] { d->run(); });
    d->changed.notify_all();
}

void Session::set_pause(bool pause) {
    std::lock_guard lock(d->mutex);
    d->paused = pause;
    d->changed.notify_all();
}

void Session::draw() {
    std::lock_guard lock(d->displayMutex);
    if (d->driver)
        d->driver->draw(d->displayParams);
}

void Session::wait() {
    std::unique_lock lock(d->mutex);
    d->changed.wait(lock, [this] { return d->stopped() && !(d->started && d->pending); });
}

void Session::cancel(bool) {
    std::unique_lock lock(d->mutex);
    ++d->generationCounter;
    d->pending.reset();
    d->started = false;
    d->changed.notify_all();
    // A scene still being built (a large image loading) touches neither the scene nor the driver
    // and is abandoned as soon as it is done, so the cancel does not wait for it.
    d->changed.wait(lock, [this] { return d->stopped(); });
}

std::uint64_t Session::renders_started() const {
    std::lock_guard lock(d->mutex);
    return d->rendersStarted;
}

bool Session::is_rendering() const {
    std::lock_guard lock(d->mutex);
    return d->busy && !d->holding;
}

void Session::Impl::run() {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return quit.load() || (started && !paused && pending); });
        if (quit)
            return;
        Work work = std::move(*pending);
        pending.reset();
        takenGeneration = work.generation;
        busy = true;
        lock.unlock();
        render(work);
        lock.lock();
        busy = false;
        changed.notify_all();
    }
}

void Session::Impl::setBuilding(bool value) {
    std::lock_guard lock(mutex);
    building = value;
    changed.notify_all();
}

bool Session::Impl::holdWhilePaused(std::uint64_t generation) {
    std::unique_lock lock(mutex);
    holding = paused;
    changed.wait(lock, [&] { return !paused || aborted(generation); });
    holding = false;
    return !aborted(generation);
}

void Session::Impl::render(const Work& work) {
    if (!renderScene || renderScene->revision() != work.scene->revision) {
        setBuilding(true);
        renderScene = std::make_unique<kernel::RenderScene>(*work.scene);
        setBuilding(false);
    }
    if (aborted(work.generation))
        return;

    const int threads = work.threads > 0 ? work.threads : tbb::info::default_concurrency();
    if (!arena || arenaThreads != threads) {
        arena = std::make_unique<tbb::task_arena>(threads);
        arenaThreads = threads;
    }

    const int width = work.width;
    const int height = work.height;
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    session->progress.reset(pixels * std::uint64_t(work.samples));
    session->progress.notify();
    if (pixels == 0 || work.samples == 0)
        return;
    accum.assign(pixels * 3, 0.0f);

    const int tilesX = (width + TILE - 1) / TILE;
    const int tilesY = (height + TILE - 1) / TILE;
    const int tileCount = tilesX * tilesY;
    auto lastUpdate = std::chrono::steady_clock::now();
    bool firstUpdate = true;

    // Interactive passes grow from one sample per pixel (a first picture at once) to
    // MAX_PASS_SAMPLES: a tile takes all samples of a pass in a row, while its part of the image is
    // still in the cache.
    int done = 0;
    const int backgroundPass = std::clamp(work.samples, 1, MAX_BACKGROUND_PASS_SAMPLES);
    int passSamples = work.background ? backgroundPass : 1;
    // Tile progress is announced from this thread only (it works on tiles too), as the callback
    // expects, at most every BACKGROUND_PROGRESS_INTERVAL.
    const std::thread::id renderThread = std::this_thread::get_id();
    auto lastProgress = std::chrono::steady_clock::now();
    while (done < work.samples) {
        if (!holdWhilePaused(work.generation))
            return;
        const int first = done;
        const int count = std::min(passSamples, work.samples - done);
        arena->execute([&] {
            tbb::parallel_for(tbb::blocked_range<int>(0, tileCount, 1), [&](const tbb::blocked_range<int>& range) {
                for (int tile = range.begin(); tile != range.end(); ++tile) {
                    if (aborted(work.generation))
                        return;
                    const int x0 = (tile % tilesX) * TILE;
                    const int y0 = (tile / tilesX) * TILE;
                    const int x1 = std::min(x0 + TILE, width), y1 = std::min(y0 + TILE, height);
                    session->progress.add_rays(
                        renderScene->renderTile(work.camera, width, height, x0, y0, x1, y1, first, count, accum.data()));
                    if (!work.background || aborted(work.generation))
                        continue;
                    session->progress.add_samples(std::uint64_t((x1 - x0) * (y1 - y0)) * std::uint64_t(count));
                    if (std::this_thread::get_id() == renderThread) {
                        const auto now = std::chrono::steady_clock::now();
                        if (now - lastProgress >= BACKGROUND_PROGRESS_INTERVAL) {
                            lastProgress = now;
                            session->progress.notify();
                        }
                    }
                }
            });
        });
        if (aborted(work.generation))
            return;
        done += count;
        passSamples = work.background ? backgroundPass : std::min(passSamples * 2, MAX_PASS_SAMPLES);
        if (!work.background)
            session->progress.add_samples(pixels * std::uint64_t(count));

        // Interactive sessions show every pass; background ones the last and one a second.
        const auto now = std::chrono::steady_clock::now();
        const bool last = done == work.samples;
        if (!work.background || last || now - lastUpdate >= std::chrono::seconds(1)) {
            updateDisplay(work, done, firstUpdate);
            firstUpdate = false;
            lastUpdate = now;
        }
        session->progress.notify();
    }
}

void Session::Impl::updateDisplay(const Work& work, int samplesDone, bool restart) {
    std::lock_guard lock(displayMutex);
    if (!driver)
        return;
    const int2 size{work.width, work.height};
    if (!(zeroedSize == size)) {
        driver->zero();
        zeroedSize = size;
    }
    if (restart)
        driver->next_tile_begin();
    const DisplayDriver::Params params{size, size, {0, 0}};
    if (!driver->update_begin(params, size.x, size.y))
        return;
    if (half4* pixels = driver->map_texture_buffer()) {
        const float scale = 1.0f / float(samplesDone);
        const std::size_t count = std::size_t(size.x) * std::size_t(size.y);
        arena->execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 16384), [&](const auto& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    const float* a = &accum[3 * i];
                    pixels[i] = {float_to_half(a[0] * scale), float_to_half(a[1] * scale), float_to_half(a[2] * scale),
                                 float_to_half(1.0f)};
                }
            });
        });
    }
    driver->unmap_texture_buffer();
    driver->update_end();
    displayParams = params;
}

}  // namespace ccl
