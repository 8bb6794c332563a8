#pragma once
// The game in a browser page: a WebGL 2 canvas, touch (every finger) and mouse from the
// page's events, the browser's main loop, and the page being hidden as the app's pause. The
// page sizes the canvas; the data folder is on IndexedDB, synced in before the app starts.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class AlAudioOutput;
class GlRenderer;
class Runtime;
}  // namespace engine

namespace app {

class WebApp {
  public:
    // The canvas the page gives the game, and the folder IndexedDB backs.
    static constexpr const char* kCanvas = "#canvas";
    static constexpr const char* kDataFolder = "/data";
    static constexpr const char* kContentFolder = "/content";

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Opens the context and starts the game; false with `error` when the page cannot run it.
    bool Start(std::string& error);
    // One browser frame.
    void Frame();
    // The page was hidden or shown again: the game's pause path, and no frames while hidden.
    void SetHidden(bool hidden);

    // The one app of the page (set while it lives), for the page's test hooks.
    static WebApp* Instance();
    // A screen point (pixels from the bottom left) in CSS pixels from the canvas's top left.
    glm::vec2 ToPage(glm::vec2 screen) const;
    // The mean time of `frames` draws of the world as it is, each waited for to the end (as
    // the render bench does natively), in milliseconds.
    double MeasureDraw(int frames);
    // Text kept until the next call, for a C string handed to the page.
    const char* Keep(std::string text);

    // Page events, in CSS pixels relative to the canvas, at the event's time in seconds on the
    // page's clock (performance.now()).
    void OnFingers(std::vector<engine::DeviceState::Finger> fingers, double time);
    void OnMouse(bool held, float x, float y, double time);
    void OnMouseHeld(bool held, double time);
    void OnScroll(float amount) { scroll_ += amount; }
    void OnBack() { back_ = true; }

  private:
    // The page's save buttons: both in the settings menu, and the import alone over a new
    // game's introduction (a player whose browser lost the save brings it back before the
    // tutorial). The numbers are the page's (grove.js).
    enum class SaveTools : int { kNone = 0, kSettings = 1, kNewGame = 2 };

    glm::vec2 ToScreen(float cssX, float cssY) const;
    static SaveTools WantedSaveTools();
    // Tells the page when the save buttons it shows change: which, and whether the settings
    // offer the game from before an import.
    void ShowSaveTools();
    engine::InputSystem& Input();
    void Change(engine::DeviceState next, double time);
    void FeedInput();

    std::unique_ptr<engine::GlRenderer> renderer_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::AlAudioOutput* audio_ = nullptr;  // owned by the sound library
    int width_ = 0, height_ = 0;              // the canvas's pixels
    double cssWidth_ = 1.0, cssHeight_ = 1.0;
    double last_ = 0.0;
    bool hidden_ = false;
    bool drawn_ = false;
    bool touchSeen_ = false;
    bool back_ = false;
    SaveTools saveTools_ = SaveTools::kNone;
    bool restoreOffered_ = false;
    float scroll_ = 0.0f;
    std::string kept_;
};

}  // namespace app
