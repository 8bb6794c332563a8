#pragma once
// What the fuzz targets share. libFuzzer calls a plain function once per input, so state that
// must outlive one input lives in function-local statics here.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/runtime/Runtime.h"

namespace grove::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The engine runtime for the whole run, made at first use: the content tables come from its
// resource overrides, and log lines go nowhere (a line per input would drown the fuzzer).
inline engine::Runtime& QuietRuntime() {
    static engine::Runtime runtime([] {
        engine::RuntimeOptions o;
        o.contentRoot = "/nonexistent/grove-fuzz-content";  // every read goes through SetText
        o.logToStderr = false;
        o.logToFile = false;
        return o;
    }());
    return runtime;
}

// A broken promise of the code under test: libFuzzer records the input as a crash.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what) {
    if (!ok)
        Broken(what);
}

}  // namespace grove::fuzz
