// grove-headless: the game without window or sound, at a fixed time step.

#include <iostream>

#include "app/headless/Options.h"
#include "app/headless/Report.h"
#include "content/levels/GameLevel.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Application.h"
#include "engine/runtime/Runtime.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseHeadlessOptions(argc, argv, error);
    if (!options) {
        if (!error.empty()) std::cerr << "grove-headless: " << error << '\n';
        std::cerr << app::kHeadlessUsage;
        return error.empty() ? 0 : 2;
    }

    engine::RuntimeOptions ro;
    ro.dataFolder = options->dataDir.empty() ? engine::DefaultDataFolder() : options->dataDir;
    ro.contentRoot = options->contentDir.empty() ? GROVE_DEFAULT_CONTENT_DIR : options->contentDir;
    ro.seed = options->seed;
    engine::Runtime runtime(ro);
    runtime.RegisterLevel(content::kGameLevelIndex, "Game", content::BuildGameLevel);
    runtime.LoadLevel(content::kGameLevelIndex);

    engine::HeadlessHost host(runtime, options->fps);
    if (!runtime.quitRequested()) host.RunFor(options->seconds);
    if (options->report) app::PrintReport(std::cout, runtime.clock().time);
    return runtime.exitCode();
}
