#pragma once

// The coroutine types of the standard library under one name, vt::co. Compilers with C++20's
// <coroutine> have them in std; the web's toolchain (clang 14 with its own libc++) has only the
// technical specification's <experimental/coroutine>, whose types are the same under
// std::experimental. The step routines are written once against vt::co.
#if __has_include(<coroutine>)
#include <coroutine>
namespace vt::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace vt::co
#else
#include <experimental/coroutine>
namespace vt::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace vt::co
#endif
