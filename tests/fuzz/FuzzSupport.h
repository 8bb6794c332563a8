#pragma once
// What the fuzz targets share. libFuzzer calls a plain function once per input, so state that
// must outlive one input lives in function-local statics here.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <stdlib.h>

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

// A folder of this process's own for the files an input becomes, made at first use and removed
// at exit: in memory (/dev/shm) where there is one, since every input writes to it.
inline const std::string& ScratchFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::error_code ec;
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string pattern = (base / "grove-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::perror("grove fuzz: mkdtemp");
                std::abort();
            }
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Empties `folder`, keeping the folder itself.
inline void EmptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

inline void WriteWhole(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Reads the whole file into `text`; false when there is none to open.
inline bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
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
