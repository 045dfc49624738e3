// The stage thread and its bounded queue.
#include "common/SerialStageRunner.h"

#include <algorithm>

namespace tavrimond {

// The capacity is raised to at least 1, so a capacity of 0 cannot leave submit waiting forever;
// m_thread is declared last, so the queue, lock and flags exist before run() starts.
SerialStageRunner::SerialStageRunner(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1)), m_thread([this] { run(); }) {}

SerialStageRunner::~SerialStageRunner() {
    {
        std::unique_lock lock(m_mutex);
        m_closed = true;
        // Waits like finish for the queue to drain and the running task to end; only then is
        // m_quit set, so run() returns with nothing left.
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_running; });
        m_quit = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

bool SerialStageRunner::submit(Task task) {
    std::unique_lock lock(m_mutex);
    // Cancel, finish or a failed task set m_closed and notify, so a submit blocked on a full queue
    // wakes and returns false.
    m_changed.wait(lock, [this] { return m_closed || m_queue.size() < m_capacity; });
    if (m_closed)
        return false;
    m_queue.push_back(std::move(task));
    m_changed.notify_all();
    return true;
}

std::expected<void, QString> SerialStageRunner::finish() {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    // m_quit stays unset, so the thread keeps waiting until the destructor.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_running; });
    if (m_failed)
        return std::unexpected(m_error);
    return {};
}

void SerialStageRunner::cancel() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    // The running task is not touched; m_running keeps finish and the destructor waiting for it.
    m_queue.clear();
    m_changed.notify_all();
}

void SerialStageRunner::run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_queue.empty())
            return;  // quit with nothing left
        Task task = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        m_changed.notify_all();  // a slot is free for submit
        // Unlocked while the task runs, so the caller can queue the next item meanwhile.
        lock.unlock();
        const std::expected<void, QString> result = task();
        lock.lock();
        m_running = false;
        // Only the first failure is kept; later tasks are dropped and submits refused.
        if (!result && !m_failed) {
            m_failed = true;
            m_error = result.error();
            m_closed = true;
            m_queue.clear();
        }
        m_changed.notify_all();
    }
}

}  // namespace tavrimond
