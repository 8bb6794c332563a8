#pragma once
// The one place that includes the coroutine header. The browser toolchain ships only the
// experimental header, whose names are aliased into std here.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
