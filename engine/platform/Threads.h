// Whether this build may start threads. The browser build has none (the page would need cross-origin
// isolation for them), and a thread or an asynchronous task started there never runs: each worker of
// the program has a single-thread path for it.
#pragma once

namespace gh {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

} // namespace gh
