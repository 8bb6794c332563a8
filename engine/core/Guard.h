#pragma once
// Every engine-called step runs through Guarded: an exception becomes one error line and the
// frame goes on. A FatalError also asks the host to quit with a failure status.

#include <exception>

#include "engine/core/Errors.h"

namespace engine {

void ReportStepFailure(const char* step, const std::exception* error);
void ReportFatal(const FatalError& error);

template <class Fn>
void Guarded(const char* step, Fn&& fn) {
    try {
        fn();
    } catch (const FatalError& e) {
        ReportFatal(e);
    } catch (const std::exception& e) {
        ReportStepFailure(step, &e);
    } catch (...) {
        ReportStepFailure(step, nullptr);
    }
}

}  // namespace engine
