/*
 * Joins the browser page to the game's runtime. Start opens the WebGL context, builds the
 * renderer, runtime and sound, and registers the page's events; Frame then advances the runtime by
 * the page's clock, and the runtime polls input and draws through callbacks set in Start. Event
 * handlers turn what the page reports into device states queued with the event's own time. The
 * canvas sizes read by FeedInput underlie every conversion between the page's CSS pixels and
 * screen pixels. Finished file writes are passed on to the page, and hiding the tab pauses both
 * the game and the loop.
 */
#include "app/web/WebApp.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "app/web/SaveTransfer.h"
#include "app/web/WebHaptics.h"
#include "content/levels/GameLevel.h"
#include "content/levels/LoadingLevel.h"
#include "engine/backend/al/AlAudioOutput.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Screen.h"
#include "engine/io/DurableFile.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "engine/services/HapticsLibrary.h"
#include "engine/services/SoundLibrary.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"

namespace app {

namespace {

constexpr double kMaxFrameTime = 0.25;  // a stalled tab counts as this much

// Returned by reference so that the constructor and destructor can set it. The app constructed
// last is the one Instance() gives.
WebApp*& Current() {
    static WebApp* app = nullptr;
    return app;
}

EM_BOOL HandleTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    std::vector<engine::DeviceState::Finger> fingers;
    // A lifted finger is still listed in its own end event, flagged as changed. In a move the flag
    // marks fingers that moved, so it is tested for end and cancel only. With fingers 1 and 2 down
    // and 2 lifting, the result holds 1 alone.
    const bool ending = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (ending && t.isChanged)
            continue;  // this finger has just lifted
        fingers.push_back({static_cast<int>(t.identifier),
                           {static_cast<float>(t.targetX), static_cast<float>(t.targetY)}});
    }
    // Milliseconds become seconds, the unit of the input clock set in Start.
    static_cast<WebApp*>(user)->OnFingers(std::move(fingers), e->timestamp / 1000.0);
    return EM_TRUE;  // no emulated mouse events, no page gestures
}

EM_BOOL HandleMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* app = static_cast<WebApp*>(user);
    // The release is heard on the window, so a drag that ends outside the canvas still ends. Its
    // position is relative to the window and is therefore not used, and returning false leaves the
    // click to the page's own controls.
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (e->button == 0)
            app->OnMouseHeld(false, e->timestamp / 1000.0);
        return EM_FALSE;
    }
    // A move has no button of its own, so the mask of held buttons decides; a release the page did
    // not hear about shows up at the next move over the canvas.
    const bool held = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? e->button == 0 || (e->buttons & 1) != 0
                                                         : (e->buttons & 1) != 0;
    app->OnMouse(held, static_cast<float>(e->targetX), static_cast<float>(e->targetY),
                 e->timestamp / 1000.0);
    return EM_TRUE;
}

EM_BOOL HandleWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // Pixels, lines or pages; one notch of a wheel is about 100 pixels or 3 lines.
    const double notch = e->deltaMode == DOM_DELTA_PIXEL  ? 100.0
                         : e->deltaMode == DOM_DELTA_LINE ? 3.0
                                                          : 1.0;
    // The page's delta grows downwards and the game's scroll upwards: 200 pixels down become -2
    // notches.
    static_cast<WebApp*>(user)->OnScroll(static_cast<float>(-e->deltaY / notch));
    return EM_TRUE;
}

EM_BOOL HandleKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    // Other keys are left to the browser and the page.
    if (std::string(e->key) != "Escape")
        return EM_FALSE;
    static_cast<WebApp*>(user)->OnBack();
    return EM_TRUE;
}

EM_BOOL HandleVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebApp*>(user)->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebApp::WebApp() {
    Current() = this;
}

WebApp::~WebApp() {
    engine::SetAfterWriteHook(nullptr);
    // A newer app may hold the slot by now, and its entry must stay.
    if (Current() == this)
        Current() = nullptr;
}

WebApp* WebApp::Instance() {
    return Current();
}

// The pointer is good until the next call, which overwrites the string, so the page has to copy
// the text before it asks for anything else.
const char* WebApp::Keep(std::string text) {
    kept_ = std::move(text);
    return kept_.c_str();
}

// On failure `error` says why. Both failures come before the runtime is built and before any event
// is registered, so a later Frame does nothing.
bool WebApp::Start(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "WebGL 2 is not available";
        return false;
    }
    // The renderer's set-up needs a current context, so this comes before Init.
    emscripten_webgl_make_context_current(context);
    renderer_ = std::make_unique<engine::GlRenderer>();
    if (!renderer_->Init(error))
        return false;

    engine::RuntimeOptions options;
    options.dataFolder = kDataFolder;
    options.contentRoot = kContentFolder;
    runtime_ = std::make_unique<engine::Runtime>(options);
    runtime_->GetService<engine::WallClock>().UseSystemClock();
    // The events' times are the page's; a stalled tab's frame counts as at most kMaxFrameTime
    // of the runtime's time, never of a press's.
    Input().SetClock([] { return emscripten_get_now() / 1000.0; });
    {
        std::string info;
        if (auto output = engine::AlAudioOutput::Open(info)) {
            // The sound library takes ownership in the next step; audio_ only borrows the output,
            // to pause the device while the tab is hidden. When no output opens it stays unset and
            // the game runs without this one.
            audio_ = output.get();
            runtime_->GetService<engine::SoundLibrary>().SetOutput(std::move(output));
        }
        engine::Log::Info(info);
    }
    runtime_->GetService<engine::HapticsLibrary>().SetOutput(std::make_unique<WebHapticOutput>());
    runtime_->GetService<engine::ImmediateGui>();
    // Reads the canvas size once now, so the first level is loaded with a screen size already set.
    FeedInput();
    runtime_->pollInput = [this] { FeedInput(); };
    runtime_->render = [this] {
        if (width_ > 0 && height_ > 0)
            renderer_->Draw(runtime_->world(), width_, height_);
        if (!drawn_) {
            drawn_ = true;
            EM_ASM({ Module.groveFirstFrame = performance.now(); });
        }
    };
    // Each finished save goes on to IndexedDB at once (the page coalesces the whole copies).
    engine::SetAfterWriteHook([](const std::string& path) {
        // The page turns the pointer into a string of its own within the call, as the path need
        // not outlive it.
        EM_ASM({ Module.groveStore(UTF8ToString($0)); }, path.c_str());
    });

    // Registered only once the runtime exists, because the handlers reach its input. They hold
    // this app as a plain pointer, so it must stay at its address for as long as events can
    // arrive.
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, HandleTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, HandleTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, HandleTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, HandleTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, HandleMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, HandleMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, HandleMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, HandleWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, HandleKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, HandleVisibility);

    // Levels are loaded by index, so they have to be registered before the first load.
    content::RegisterLevels(*runtime_);
    runtime_->LoadLevel(content::kLoadingLevelIndex);
    // Taken after the set-up, so the time spent there does not count in the first frame's step.
    last_ = emscripten_get_now() / 1000.0;
    return true;
}

void WebApp::Frame() {
    if (hidden_ || !runtime_)
        return;
    const double now = emscripten_get_now() / 1000.0;
    // A stall of 5 seconds advances the game by 0.25, and a clock that steps back by nothing.
    const double step = std::clamp(now - last_, 0.0, kMaxFrameTime);
    last_ = now;
    runtime_->RunFrame(step);
    // After the frame, so the page's buttons follow the menus as this frame left them.
    ShowSaveTools();
}

// Gives milliseconds of drawing, finishing and reading back for each frame: 10 frames in 50 ms
// give 5. Answers 0 when there is no runtime, canvas area or frame count to measure. It blocks the
// page until it is done.
double WebApp::MeasureDraw(int frames) {
    if (!runtime_ || width_ <= 0 || height_ <= 0 || frames <= 0)
        return 0.0;
    renderer_->Draw(runtime_->world(), width_, height_);  // uploads what is new once
    glFinish();
    // The browser's finish may return before its GPU process has drawn; reading a pixel back
    // cannot.
    unsigned char pixel[4];
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) {
        renderer_->Draw(runtime_->world(), width_, height_);
        glFinish();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    return (emscripten_get_now() - start) / frames;
}

WebApp::SaveTools WebApp::WantedSaveTools() {
    game::GameManager* gm = game::GameManager::Instance();
    if (gm == nullptr || gm->MenuManager() == nullptr)
        return SaveTools::kNone;
    // While the reset question is open the settings do not count as showing, and the test for a
    // new game below decides.
    if (game::SettingMenu* settings = gm->MenuManager()->settingMenu.get()) {
        const game::PopupMenu* confirm = settings->resetConfirmPopup.get();
        if (settings->gameObject().activeInHierarchy() &&
            !(confirm && confirm->gameObject().activeInHierarchy()))
            return SaveTools::kSettings;
    }
    // A game whose first part has never been viewed has nothing to lose yet: it starts over
    // at every start. Only while the introduction shows, so the import keeps off the tutorial.
    const game::GameTutorialManager* tutorial = gm->GameTutorialManager();
    // HasGameState() has to be asked before GameState() is used.
    if (tutorial == nullptr || !gm->HasGameState() || gm->GameState().TutorialViewed ||
        !tutorial->IsStage(game::GameTutorialManager::States::Intro))
        return SaveTools::kNone;
    // An object on its way out can still be active, so its destroying flag is tested as well.
    const engine::GameObject* intro = tutorial->introCutscene.get();
    return intro && !intro->destroying() && intro->activeInHierarchy() ? SaveTools::kNewGame
                                                                       : SaveTools::kNone;
}

void WebApp::ShowSaveTools() {
    const SaveTools wanted = WantedSaveTools();
    // Looked up only while the settings show (a file's existence, in memory).
    const bool restore = wanted == SaveTools::kSettings && HasGameBeforeImport();
    // Runs after each frame, but the page is called only on a change. Both values are compared,
    // since the restore offer can change while the same tools show.
    if (wanted == saveTools_ && restore == restoreOffered_)
        return;
    saveTools_ = wanted;
    restoreOffered_ = restore;
    // The page receives the enum's numeric value, so renumbering SaveTools means changing the page
    // too.
    EM_ASM({ Module.groveSaveTools($0, $1); }, static_cast<int>(wanted), restore ? 1 : 0);
}

void WebApp::SetHidden(bool hidden) {
    // Ignoring a repeated state keeps each pause of the loop matched by one resume.
    if (hidden == hidden_ || !runtime_)
        return;
    hidden_ = hidden;
    // As a minimised window: no game time passes, the sound rests, the game saves and the ad
    // network pauses.
    if (audio_ != nullptr)
        audio_->SetDevicePaused(hidden);
    runtime_->SetPaused(hidden);
    if (hidden) {
        emscripten_pause_main_loop();
        // After SetPaused, so that the save made on pausing is among the files the page stores.
        EM_ASM({ Module.groveSync(); });
    } else {
        // Restarts the clock before the loop resumes; otherwise an hour away would still add a
        // step of 0.25 seconds.
        last_ = emscripten_get_now() / 1000.0;
        emscripten_resume_main_loop();
    }
}

// Dereferences the runtime, so it may be used only once Start has built it.
engine::InputSystem& WebApp::Input() {
    return runtime_->GetService<engine::InputSystem>();
}

// Each change goes to the input with the event's own time (the page's clock, as the input's).
void WebApp::Change(engine::DeviceState next, double time) {
    next.time = time;
    Input().QueueDeviceState(std::move(next));
}

// Takes every finger now down, not a change: an empty list lifts them all. The rest of the state,
// such as the mouse, is carried over from the latest one.
void WebApp::OnFingers(std::vector<engine::DeviceState::Finger> fingers, double time) {
    // Never cleared here: after the first touch FeedInput reports a touch screen from then on.
    touchSeen_ = true;
    engine::DeviceState next = Input().deviceState();
    next.fingers.clear();
    for (const auto& f : fingers)
        next.fingers.push_back({f.fingerId, ToScreen(f.position.x, f.position.y)});
    Change(std::move(next), time);
}

void WebApp::OnMouse(bool held, float x, float y, double time) {
    engine::DeviceState next = Input().deviceState();
    next.mouseHeld = held;
    next.mousePosition = ToScreen(x, y);
    Change(std::move(next), time);
}

// Keeps the last position over the canvas and changes only the button, as a release elsewhere has
// no usable place.
void WebApp::OnMouseHeld(bool held, double time) {
    engine::DeviceState next = Input().deviceState();
    next.mouseHeld = held;
    Change(std::move(next), time);
}

// Scales and flips the vertical axis, as the page counts from the top and the screen from the
// bottom. On a canvas of 800 by 600 pixels shown at 400 by 300, the page's (100, 50) becomes (200,
// 500).
glm::vec2 WebApp::ToScreen(float cssX, float cssY) const {
    const float sx = static_cast<float>(width_ / cssWidth_);
    const float sy = static_cast<float>(height_ / cssHeight_);
    return {cssX * sx, static_cast<float>(height_) - cssY * sy};
}

// The inverse of ToScreen with the same sizes: (200, 500) gives (100, 50) again. Both use the
// sizes of the last FeedInput.
glm::vec2 WebApp::ToPage(glm::vec2 screen) const {
    const float sx = static_cast<float>(width_ / cssWidth_);
    const float sy = static_cast<float>(height_ / cssHeight_);
    return {screen.x / sx, (static_cast<float>(height_) - screen.y) / sy};
}

void WebApp::FeedInput() {
    emscripten_get_canvas_element_size(kCanvas, &width_, &height_);
    emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
    // At least 1, because both conversions divide by these sizes and a hidden canvas can measure
    // 0.
    cssWidth_ = std::max(cssWidth_, 1.0);
    cssHeight_ = std::max(cssHeight_, 1.0);
    // A canvas without area leaves the screen at its last usable size.
    if (width_ > 0 && height_ > 0)
        engine::Screen::SetSize(width_, height_);
    if (back_) {
        // Cleared before the menus act, so one press goes back one step; a press made before there
        // is a menu manager is dropped.
        back_ = false;
        if (game::GameManager* gm = game::GameManager::Instance(); gm && gm->MenuManager())
            gm->MenuManager()->Back();  // the window's Escape, with no app to quit
    }
    auto& input = Input();
    // A touch screen once touched; until then the mouse is the finger.
    input.SetTouchSupported(touchSeen_);
    // Handed over once and then cleared, so the next poll does not count the same scrolling again.
    input.AddScroll(scroll_);
    scroll_ = 0.0f;
}

}  // namespace app
