#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once
// up to its first wait, then resumes once per frame after the updates when its
// wait is over. It ends for good when its owner is destroyed or deactivated; while
// its owner is hidden (Object::Hide) it only waits.
//
//   engine::Co Blink() {
//       co_await engine::WaitSeconds(0.5f);
//       co_await engine::NextFrame();
//   }
//   StartCoroutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, Child };

class Co {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Co() = default;
    explicit Co(Handle h) : handle_(h) {}
    Co(Co&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Co& operator=(Co&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // co_await on another sequence runs it (same owner) and waits until it ends.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle waiter) noexcept {
        waiter.promise().wait = WaitKind::Child;
        waiter.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0.0f;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
        h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game time; a wait of 0 s resumes at the next frame.
inline detail::WaitAwaiter WaitSeconds(float seconds) { return {WaitKind::Seconds, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0f, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0f, {}}; }
// Checked once per frame from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0.0f, std::move(condition)};
}

using CoroutineId = std::uint64_t;

}  // namespace engine
