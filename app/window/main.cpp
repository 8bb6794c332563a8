// grove: the game in a desktop window (GLFW, OpenGL ES 3.0), in real time; the mouse is the
// finger, the scroll wheel the pinch, Escape the back button (on the map it asks whether to
// quit), F3 the frame-time overlay and F2 the camera debugging panel.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/CommandLine.h"
#include "app/headless/Driver.h"
#include "app/headless/Script.h"
#include "app/window/FrameTimeOverlay.h"
#include "app/window/NoticeScreen.h"
#include "app/window/WindowOptions.h"
#include "app/window/X11ButtonTimes.h"
#include "content/levels/LoadingLevel.h"
#include "engine/backend/al/AlAudioOutput.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/host/HeadlessHost.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/io/Application.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Log.h"
#include "engine/io/QuitSignals.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "engine/services/SoundLibrary.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/loading/LoadingScreenManager.h"
#include "game/ui/MenuManager.h"
#include "game/world/CameraDebugging.h"

namespace {

constexpr double kMaxFrameTime = 0.25;  // a stall (a dragged window) counts as this much
constexpr long long kMaxLoadingFrames = 100000;

// What the callbacks gather between frames.
struct WindowInput {
    // The left button and the cursor, each change with its time, in window coordinates.
    struct PointerChange {
        bool held = false;
        double x = 0.0, y = 0.0;
        double time = 0.0;
    };
    std::vector<PointerChange> pointer;
    PointerChange last;
    app::X11ButtonTimes* buttonTimes = nullptr;
    float scroll = 0.0f;
    bool back = false;
    bool toggleFrameTimes = false;
    bool toggleCameraPanel = false;
    bool iconified = false;
};

void OnIconify(GLFWwindow* window, int iconified) {
    static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->iconified = iconified != 0;
}

// A minimised window is the app paused: no frames run, so no game time passes, the sound
// device rests, and the game hears of it (it saves, the ad network pauses).
void NotifyPause(engine::Runtime& runtime, bool paused, engine::AlAudioOutput* audio) {
    if (audio != nullptr)
        audio->SetDevicePaused(paused);
    runtime.SetPaused(paused);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    auto* input = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    input->last.held = action == GLFW_PRESS;
    input->last.time = input->buttonTimes ? input->buttonTimes->Next() : glfwGetTime();
    input->pointer.push_back(input->last);
}

void OnCursor(GLFWwindow* window, double x, double y) {
    auto* input = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    input->last.x = x;
    input->last.y = y;
    input->last.time = glfwGetTime();
    input->pointer.push_back(input->last);
}

void OnScroll(GLFWwindow* window, double, double dy) {
    static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->scroll += static_cast<float>(dy);
}

void OnKey(GLFWwindow* window, int key, int, int action, int) {
    if (action != GLFW_PRESS)
        return;
    auto* input = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    if (key == GLFW_KEY_ESCAPE)
        input->back = true;
    else if (key == GLFW_KEY_F3)
        input->toggleFrameTimes = true;
    else if (key == GLFW_KEY_F2)
        input->toggleCameraPanel = true;
}

// How far the loading screen's bar has filled; below 0 when there is no bar.
float LoadingProgress(const engine::World& world) {
    if (auto* loading = world.FindObjectOfType<game::LoadingScreenManager>())
        if (engine::Slider* slider = loading->progressBar.get();
            slider != nullptr && slider->gameObject().activeInHierarchy())
            return slider->value();
    return -1.0f;
}

// The camera debugging panel is authored inactive on the interface; F2 shows and hides it.
void ToggleCameraPanel(engine::World& world) {
    if (auto* debugging = world.FindObjectOfType<game::CameraDebugging>(true)) {
        engine::GameObject& panel = debugging->gameObject();
        panel.SetActive(!panel.activeSelf());
    }
}

void OnGlfwError(int code, const char* text) {
    std::cerr << "GLFW: error " << code << ": " << text << '\n';
}

GLFWwindow* OpenWindow(int width, int height) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* w = glfwCreateWindow(width, height, "Grove Isles", nullptr, nullptr);
    if (w == nullptr) {
        // Some drivers give ES contexts only through EGL.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        w = glfwCreateWindow(width, height, "Grove Isles", nullptr, nullptr);
    }
    return w;
}

// The window says `text` until the player closes it, clicks or presses Escape, a quit signal
// comes or `maxSeconds` have passed (below 0: no limit); the world holds nothing else.
void ShowNotice(GLFWwindow* window, WindowInput& input, engine::GlRenderer& renderer,
                engine::Runtime& runtime, const std::string& text, double maxSeconds) {
    runtime.GetService<engine::ImmediateGui>();
    runtime.world().CreateObject("Notice").AddComponent<app::NoticeScreen>().text = text;
    int width = 0, height = 0;
    runtime.render = [&] {
        if (width > 0 && height > 0)
            renderer.Draw(runtime.world(), width, height);
        glfwSwapBuffers(window);
    };
    input.back = false;
    input.pointer.clear();
    const double end = glfwGetTime() + maxSeconds;
    while (!runtime.quitRequested()) {
        glfwGetFramebufferSize(window, &width, &height);
        if (width > 0 && height > 0)
            engine::Screen::SetSize(width, height);
        runtime.RunFrame(1.0 / 60.0);
        // Nothing moves: the window is drawn again when something happens, or now and then.
        glfwWaitEventsTimeout(0.25);
        const bool clicked =
            std::any_of(input.pointer.begin(), input.pointer.end(),
                        [](const WindowInput::PointerChange& c) { return c.held; });
        input.pointer.clear();
        if (glfwWindowShouldClose(window) || input.back || clicked ||
            (maxSeconds >= 0.0 && glfwGetTime() >= end))
            break;
    }
    runtime.render = nullptr;
}

// Draws the last state once more (the back buffer is undefined after a swap) and writes it.
bool WriteLastFrame(engine::GlRenderer& renderer, engine::Runtime& runtime, GLFWwindow* window,
                    const std::string& path) {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    renderer.Draw(runtime.world(), width, height);
    if (renderer.WriteScreenshot(path, width, height))
        return true;
    std::cerr << "grove: cannot write " << path << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();
    std::string error;
    auto options = app::ParseWindowOptions(argc, argv, error);
    if (!options)
        return app::RefuseCommandLine("grove", error, app::kWindowUsage);
    std::optional<std::vector<app::ScriptCommand>> script;
    if (!options->script.empty()) {
        script = app::LoadScriptFile(options->script, "grove");
        if (!script)
            return 2;
    }

    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit())
        return 1;
    GLFWwindow* window = OpenWindow(options->width, options->height);
    if (window == nullptr) {
        glfwTerminate();
        return 1;
    }
    WindowInput windowInput;
    glfwSetWindowUserPointer(window, &windowInput);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwGetCursorPos(window, &windowInput.last.x, &windowInput.last.y);
    app::X11ButtonTimes buttonTimes(window);
    windowInput.buttonTimes = &buttonTimes;
    glfwSetKeyCallback(window, OnKey);
    glfwSetWindowIconifyCallback(window, OnIconify);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    // The window and GLFW go last, after the renderer and the runtime, however main returns.
    struct WindowGuard {
        GLFWwindow* window;
        ~WindowGuard() {
            glfwDestroyWindow(window);
            glfwTerminate();
        }
    } windowGuard{window};

    int status = 0;
    {
        engine::GlRenderer renderer;
        if (!renderer.Init(error)) {
            std::cerr << error << '\n';
            return 1;
        }

        engine::RuntimeOptions ro;
        engine::DataFolderChoice folder = engine::ChooseDataFolder();
        ro.dataFolder = options->dataDir.empty() ? folder.path : options->dataDir;
        ro.contentRoot =
            options->contentDir.empty() ? GROVE_DEFAULT_CONTENT_DIR : options->contentDir;
        ro.seed = options->seed;
        ro.lockDataFolder = true;
        engine::Runtime runtime(ro);
        if (runtime.dataFolderInUse()) {
            const std::string message = engine::DataFolderInUseMessage(ro.dataFolder);
            std::cerr << "grove: " << message << '\n';
            engine::InstallQuitSignalHandlers();
            // A script has no player to wait for.
            ShowNotice(window, windowInput, renderer, runtime, message,
                       script ? 0.0 : options->seconds);
            if (!options->screenshot.empty() &&
                !WriteLastFrame(renderer, runtime, window, options->screenshot))
                return 1;
            return runtime.exitCode() != 0 ? runtime.exitCode() : engine::kDataFolderInUseStatus;
        }
        // A player's window reads the system's calendar; a script's reads only what it is given.
        if (options->now)
            runtime.GetService<engine::WallClock>().Set(*options->now);
        else if (!script)
            runtime.GetService<engine::WallClock>().UseSystemClock();
        // From here on a signal quits through the game's quit path.
        engine::InstallQuitSignalHandlers();
        if (options->dataDir.empty() && !folder.note.empty())
            engine::Log::Info(folder.note);
        // No device: the library keeps its silent output and the game plays on.
        engine::AlAudioOutput* audio = nullptr;
        {
            std::string audioInfo;
            if (auto output = engine::AlAudioOutput::Open(audioInfo)) {
                audio = output.get();
                runtime.GetService<engine::SoundLibrary>().SetOutput(std::move(output));
            }
            engine::Log::Info(audioInfo);
        }
        int fbWidth = 0, fbHeight = 0;
        glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
        engine::Screen::SetSize(fbWidth, fbHeight);
        auto& input = runtime.GetService<engine::InputSystem>();
        runtime.GetService<engine::ImmediateGui>();
        engine::GameObject& overlayObject = runtime.world().CreateObject("FrameTimeOverlay");
        runtime.world().DontDestroyOnLoad(overlayObject);
        auto& frameTimes = overlayObject.AddComponent<app::FrameTimeOverlay>();

        // Window events, the screen size and (unless a script drives it) the pointer.
        auto pollWindow = [&](bool feedPointer) {
            buttonTimes.Peek();
            glfwPollEvents();
            buttonTimes.Forget();
            if (glfwWindowShouldClose(window))
                runtime.RequestQuit(0);
            glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
            if (fbWidth > 0 && fbHeight > 0)
                engine::Screen::SetSize(fbWidth, fbHeight);
            if (windowInput.toggleFrameTimes) {
                windowInput.toggleFrameTimes = false;
                frameTimes.visible = !frameTimes.visible;
            }
            if (windowInput.toggleCameraPanel) {
                windowInput.toggleCameraPanel = false;
                ToggleCameraPanel(runtime.world());
            }
            if (windowInput.back) {
                windowInput.back = false;
                if (game::GameManager* gm = game::GameManager::Instance(); gm && gm->MenuManager())
                    gm->MenuManager()->BackOrAskToQuit();
            }
            if (!feedPointer) {
                windowInput.pointer.clear();
                windowInput.scroll = 0.0f;
                return;
            }
            int winWidth = 0, winHeight = 0;
            glfwGetWindowSize(window, &winWidth, &winHeight);
            // Window coordinates run from the top left; screen points from the bottom left, in
            // framebuffer pixels.
            float sx = winWidth > 0 ? static_cast<float>(fbWidth) / winWidth : 1.0f;
            float sy = winHeight > 0 ? static_cast<float>(fbHeight) / winHeight : 1.0f;
            // Every change in order, so a click quicker than a frame is still a press and a
            // release, each at its own time.
            for (const WindowInput::PointerChange& change : windowInput.pointer) {
                engine::DeviceState state;
                state.mouseHeld = change.held;
                state.mousePosition = {
                    static_cast<float>(change.x) * sx,
                    static_cast<float>(fbHeight) - static_cast<float>(change.y) * sy};
                state.time = change.time;
                input.QueueDeviceState(state);
            }
            windowInput.pointer.clear();
            input.AddScroll(windowInput.scroll);
            windowInput.scroll = 0.0f;
        };
        runtime.pollInput = [&] { pollWindow(!script.has_value()); };
        // A script's input keeps the runtime's clock; a player's is the window's own.
        if (!script)
            input.SetClock([] { return glfwGetTime(); });
        bool loadingShotTaken = options->loadingScreenshot.empty();
        // From one drawn frame to the next, whatever drives the frames.
        double lastDrawn = glfwGetTime();
        runtime.render = [&] {
            const double drawn = glfwGetTime();
            frameTimes.Record(drawn - lastDrawn);
            lastDrawn = drawn;
            if (fbWidth > 0 && fbHeight > 0)
                renderer.Draw(runtime.world(), fbWidth, fbHeight);
            if (!loadingShotTaken && LoadingProgress(runtime.world()) >= 0.5f) {
                loadingShotTaken = true;
                if (!renderer.WriteScreenshot(options->loadingScreenshot, fbWidth, fbHeight)) {
                    std::cerr << "grove: cannot write " << options->loadingScreenshot << '\n';
                    status = 1;
                }
            }
            glfwSwapBuffers(window);
        };

        content::RegisterLevels(runtime);
        runtime.LoadLevel(content::kLoadingLevelIndex);

        if (script) {
            // The script runs at the headless app's fixed step, so it means the same game.
            engine::HeadlessHost host(runtime, 60);
            for (long long frame = 0; frame < kMaxLoadingFrames && !runtime.quitRequested() &&
                                      runtime.activeLevel() != content::kGameLevelIndex;
                 ++frame)
                host.Frame();
            // The wall clock reads --now as the game level starts, where the script begins.
            if (options->now)
                runtime.GetService<engine::WallClock>().Set(*options->now);
            if (!runtime.quitRequested()) {
                app::Driver driver(runtime, host);
                driver.screenshot = [&](const std::string& path) -> std::string {
                    // The back buffer is undefined after a swap: draw the frame once more.
                    renderer.Draw(runtime.world(), fbWidth, fbHeight);
                    if (!renderer.WriteScreenshot(path, fbWidth, fbHeight))
                        return "cannot write the screenshot " + path;
                    return {};
                };
                app::ScriptError failure;
                if (!driver.Run(*script, failure)) {
                    std::cerr << "script:" << failure.line << ": " << failure.reason << '\n';
                    status = 2;
                }
            }
        } else {
            double last = glfwGetTime();
            double step = 1.0 / 60.0;
            double inGame = 0.0;  // real time since the game level started
            while (!runtime.quitRequested()) {
                if (windowInput.iconified) {
                    NotifyPause(runtime, true, audio);
                    // Woken now and then so that a quit signal is heard while minimised.
                    while (windowInput.iconified && !glfwWindowShouldClose(window) &&
                           engine::PendingQuitSignal() == 0)
                        glfwWaitEventsTimeout(0.25);
                    NotifyPause(runtime, false, audio);
                    last = glfwGetTime();
                    step = 1.0 / 60.0;
                }
                runtime.RunFrame(step);
                if (runtime.activeLevel() == content::kGameLevelIndex) {
                    if (options->seconds >= 0.0 && inGame >= options->seconds)
                        break;
                    inGame += step;
                }
                double now = glfwGetTime();
                step = std::clamp(now - last, 0.0, kMaxFrameTime);
                last = now;
            }
        }

        // However the run ended (the window closed, a signal, the script's end or `quit`), the
        // game hears that it quits.
        runtime.Shutdown();
        if (!options->screenshot.empty()) {
            // The back buffer is undefined after a swap: draw the last state once more.
            renderer.Draw(runtime.world(), fbWidth, fbHeight);
            if (!renderer.WriteScreenshot(options->screenshot, fbWidth, fbHeight)) {
                std::cerr << "grove: cannot write " << options->screenshot << '\n';
                if (status == 0)
                    status = 1;
            }
        }
        if (runtime.exitCode() != 0)
            status = runtime.exitCode();
        runtime.pollInput = nullptr;
        runtime.render = nullptr;
    }
    return status;
}
