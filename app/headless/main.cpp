// grove-headless: the game without window or sound, at a fixed time step, driven by a script
// or left to run for a while.

#include <fstream>
#include <iostream>

#include "app/headless/CommandLine.h"
#include "app/headless/Driver.h"
#include "app/headless/Dump.h"
#include "app/headless/Options.h"
#include "app/headless/Report.h"
#include "app/headless/Script.h"
#include "content/levels/LoadingLevel.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Screen.h"
#include "engine/io/Application.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Log.h"
#include "engine/io/QuitSignals.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "engine/services/AdNetwork.h"

namespace {

constexpr long long kMaxLoadingFrames = 100000;

}  // namespace

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();
    std::string error;
    auto options = app::ParseHeadlessOptions(argc, argv, error);
    if (!options)
        return app::RefuseCommandLine("grove-headless", error, app::kHeadlessUsage);
    std::optional<std::vector<app::ScriptCommand>> script;
    if (!options->script.empty()) {
        script = app::LoadScriptFile(options->script, "grove-headless");
        if (!script)
            return 2;
    }

    engine::RuntimeOptions ro;
    engine::DataFolderChoice folder = engine::ChooseDataFolder();
    ro.dataFolder = options->dataDir.empty() ? folder.path : options->dataDir;
    ro.contentRoot = options->contentDir.empty() ? GROVE_DEFAULT_CONTENT_DIR : options->contentDir;
    ro.seed = options->seed;
    ro.lockDataFolder = true;
    engine::Runtime runtime(ro);
    if (runtime.dataFolderInUse()) {
        std::cerr << "grove-headless: " << engine::DataFolderInUseMessage(ro.dataFolder) << '\n';
        return engine::kDataFolderInUseStatus;
    }
    // From here on a signal quits through the game's quit path.
    engine::InstallQuitSignalHandlers();
    if (options->dataDir.empty() && !folder.note.empty())
        engine::Log::Info(folder.note);
    engine::Screen::SetSize(1080, 1920);
    if (options->now)
        runtime.GetService<engine::WallClock>().Set(*options->now);
    auto& ads = runtime.GetService<engine::AdNetwork>();
    ads.SetFillRate(options->adFillRate);
    ads.SetVideoSeconds(options->adVideoSeconds);
    // The app opens on the loading level, which builds the game level over the next frames
    // and then switches to it.
    content::RegisterLevels(runtime);
    runtime.LoadLevel(content::kLoadingLevelIndex);

    engine::HeadlessHost host(runtime, options->fps);
    // `--seconds` and the script count from the game level's start, so that they mean the same
    // game whatever the loading takes (a bound keeps a stuck load from hanging the run).
    for (long long frame = 0; frame < kMaxLoadingFrames && !runtime.quitRequested() &&
                              runtime.activeLevel() != content::kGameLevelIndex;
         ++frame)
        host.Frame();
    // The wall clock too reads --now as the game level starts (it was known while it loaded).
    if (options->now)
        runtime.GetService<engine::WallClock>().Set(*options->now);
    int status = 0;
    if (!runtime.quitRequested()) {
        if (script) {
            app::Driver driver(runtime, host);
            app::ScriptError failure;
            if (!driver.Run(*script, failure)) {
                std::cerr << "script:" << failure.line << ": " << failure.reason << '\n';
                status = 2;
            }
        } else {
            host.RunFor(options->seconds);
        }
    }
    // However the run ended (its end, `quit`, a signal), the game hears that it quits.
    runtime.Shutdown();
    if (!options->dump.empty()) {
        if (std::string e = app::WriteStateDump(options->dump); !e.empty()) {
            std::cerr << "grove-headless: " << e << '\n';
            if (status == 0)
                status = 1;
        }
    }
    if (options->report)
        app::PrintReport(std::cout, runtime.clock().time);
    return runtime.exitCode() != 0 ? runtime.exitCode() : status;
}
