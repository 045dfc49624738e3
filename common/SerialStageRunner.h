// One stage of a job run on its own thread, item after item in submission order, while the
// caller already works on the next items: the denoising and encoding of frame n of an export
// overlap the rendering of frame n + 1.
#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrimond {

// Thread safety: submit, finish and cancel are meant for one caller thread (the job's); the tasks
// run on the runner's own thread, one at a time, in the order submitted. A task returns its
// failure as a value; exceptions must not leave it.
class SerialStageRunner {
public:
    using Task = std::function<std::expected<void, QString>()>;

    // At most `capacity` submitted tasks wait besides the one running: submit blocks beyond, so
    // that a slow stage holds back the caller instead of piling up frames in memory.
    explicit SerialStageRunner(std::size_t capacity = 1);
    // Runs what is still queued, as finish does.
    ~SerialStageRunner();
    SerialStageRunner(const SerialStageRunner&) = delete;
    SerialStageRunner& operator=(const SerialStageRunner&) = delete;

    // Queues a task. False, and nothing queued, once a task has failed or after cancel/finish.
    bool submit(Task task);
    // Waits until every queued task has run; the first failure, if any. Later submits are refused.
    std::expected<void, QString> finish();
    // Drops the tasks not started yet without waiting for the running one (finish or the
    // destructor do); later submits are refused.
    void cancel();

private:
    void run();

    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_queue;
    bool m_running = false;  // a task is executing
    bool m_closed = false;   // no more submits: finished, cancelled or failed
    bool m_quit = false;
    QString m_error;
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace tavrimond
