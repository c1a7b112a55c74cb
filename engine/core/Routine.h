// Waiting routines: C++20 coroutines started on a component, resumed by the world once per frame.
//
//   Routine Blink() { co_await Wait(0.5f); Hide(); co_await NextFrame(); Show(); }
//   StartCoroutine(Blink());
//
// A routine may also `co_await` another Routine, which runs to its end first.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace gh {

class Routine {
public:
    enum class WaitKind { None, Seconds, RealSeconds, Frame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0;          // for Seconds/RealSeconds: remaining when first scheduled
        double wakeAt = -1;             // set by the scheduler
        int64_t wakeFrame = -1;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child; // a routine being awaited
        std::exception_ptr error;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        // A routine stopped while it waits on another ends that one too.
        ~promise_type()
        {
            if (child) child.destroy();
        }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine runs it to its end before the awaiting routine goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) noexcept
    {
        awaiting.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    void Reset()
    {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept
    {
        auto& p = h.promise();
        p.waitKind = kind;
        p.waitSeconds = seconds;
        p.wakeAt = -1;
        p.wakeFrame = -1;
        p.until = until;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits this many seconds of the scaled game clock.
inline detail::WaitAwaiter Wait(float seconds) { return {Routine::WaitKind::Seconds, seconds, {}}; }
// Waits this many real seconds, whatever the time scale.
inline detail::WaitAwaiter WaitRealtime(float seconds) { return {Routine::WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::WaitKind::Frame, 0, {}}; }
// Resumes in the first frame in which `condition` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) { return {Routine::WaitKind::Until, 0, std::move(condition)}; }
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    return {Routine::WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

} // namespace gh
