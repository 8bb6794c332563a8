#include "engine/io/Application.h"

#include <cstdlib>

#include "engine/runtime/Runtime.h"

namespace engine {

std::string Application::persistentDataPath() {
    Runtime* r = Runtime::TryCurrent();
    return r ? r->dataFolder() : std::string();
}

bool Application::isPlaying() {
    return Runtime::TryCurrent() != nullptr;
}

void Application::Quit(int exitCode) {
    if (Runtime* r = Runtime::TryCurrent())
        r->RequestQuit(exitCode);
}

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/grove-isles";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/grove-isles";
    return "grove-isles-data";
}

}  // namespace engine
