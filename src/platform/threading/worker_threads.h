#pragma once

// Whether this platform gives the game threads of its own. A page served by a plain static
// host has none (threads there need shared memory, which needs cross-origin isolation
// headers such hosts do not send), so the writers and workers that otherwise run on a
// thread of their own do their work on the calling thread, behind the same contracts.

namespace unpark {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasWorkerThreads = false;
#else
inline constexpr bool kHasWorkerThreads = true;
#endif

}  // namespace unpark
