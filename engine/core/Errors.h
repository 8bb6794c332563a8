#pragma once
// Exceptions the engine's guard treats specially.

#include <stdexcept>
#include <string>

namespace engine {

// A lookup or operation that cannot go on; the guard logs it and abandons the asking step.
class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The game cannot run at all (broken content): the guard logs it and asks the host to quit
// with a non-zero status.
class FatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
