/*
 * Forwards path and quit requests to the current runtime and picks a data folder from the
 * environment. Without a runtime the path is empty, isPlaying is false and Quit does nothing.
 * Quitting handlers belong to the process instead, so they can be added before a runtime exists.
 */
#include "engine/io/Application.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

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

namespace {
// Built on first use, so other static objects may add handlers during their own construction.
std::vector<std::function<void()>>& QuittingHandlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
}  // namespace

void Application::AddQuittingHandler(std::function<void()> handler) {
    QuittingHandlers().push_back(std::move(handler));
}

void Application::NotifyQuitting() {
    for (const auto& handler : QuittingHandlers())
        handler();
}

DataFolderChoice ChooseDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return {std::string(xdg) + "/grove-isles", {}};
    if (const char* home = std::getenv("HOME"); home && *home)
        return {std::string(home) + "/.local/share/grove-isles", {}};
    std::error_code ec;
    // A failure is reported in ec instead of thrown; the relative name then serves as the path.
    std::filesystem::path here = std::filesystem::absolute("grove-isles-data", ec);
    const std::string path = ec ? std::string("grove-isles-data") : here.string();
    return {path, "Neither HOME nor an absolute XDG_DATA_HOME is set: the game is kept in " + path};
}

}  // namespace engine
