// What the page calls in the game: the save's export and import and the restoring of the game
// from before an import (the settings' buttons), and
// the test hooks (window.grove in grove.js): the headless app's dump, and where a named object
// or a ground point is on the page, so tests tap with real touches where a finger would.
// Each returns JSON text, "null" when there is nothing to give.

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/headless/Dump.h"
#include "app/headless/Locator.h"
#include "app/web/SaveTransfer.h"
#include "app/web/TextListing.h"
#include "app/web/WebApp.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"

namespace {

std::string PointJson(glm::vec2 p) {
    char text[96];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}", p.x, p.y);
    return text;
}

// The rectangle of the named graphic under the tap point, else an empty one at the point.
std::string RectJson(const app::WebApp& app, const std::string& name, glm::vec2 point) {
    engine::ui::Rect rect{point.x, point.y, 0.0f, 0.0f};
    bool found = false;
    engine::Runtime::Current().world().ForEachObject([&](engine::GameObject& go) {
        if (found || go.name() != name || !go.activeInHierarchy())
            return;
        if (auto* g = go.GetComponent<engine::Graphic>()) {
            engine::ui::Rect r = g->rectTransform()->ScreenRect();
            if (r.Contains(point)) {
                rect = r;
                found = true;
            }
        }
    });
    // Screen rectangles grow upwards; the page's downwards.
    const glm::vec2 topLeft = app.ToPage({rect.x, rect.y + rect.height});
    const glm::vec2 bottomRight = app.ToPage({rect.x + rect.width, rect.y});
    char text[160];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f}",
                  topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    return text;
}

// {} when `error` is empty, else {"error": error}.
std::string ErrorAnswer(const std::string& error) {
    nlohmann::json answer = nlohmann::json::object();
    if (!error.empty())
        answer["error"] = error;
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <typename F>
const char* Answer(F&& make) {
    app::WebApp* app = app::WebApp::Instance();
    if (app == nullptr || game::GameManager::Instance() == nullptr)
        return "null";
    try {
        return app->Keep(make(*app));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grove: test hook failed: %s\n", e.what());
        return "null";
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* grove_dump() {
    return Answer([](app::WebApp&) { return app::MakeStateDump(); });
}

EMSCRIPTEN_KEEPALIVE const char* grove_rect(const char* name) {
    return Answer([name](app::WebApp& app) -> std::string {
        std::string why;
        std::optional<glm::vec2> point = app::FindScreenPoint(name, why);
        return point ? RectJson(app, name, *point) : "null";
    });
}

EMSCRIPTEN_KEEPALIVE const char* grove_ground_point(int map, float x, float z) {
    return Answer([=](app::WebApp& app) -> std::string {
        std::string why;
        std::optional<glm::vec2> point = app::GroundScreenPoint(map, x, z, why);
        return point ? PointJson(app.ToPage(*point)) : "null";
    });
}

EMSCRIPTEN_KEEPALIVE const char* grove_plant_point(int index) {
    return Answer([=](app::WebApp& app) -> std::string {
        std::string why;
        std::optional<glm::vec2> point = app::PlantScreenPoint(index, why);
        return point ? PointJson(app.ToPage(*point)) : "null";
    });
}

// {"text": the save} or {"error": why not}.
EMSCRIPTEN_KEEPALIVE const char* grove_export_save() {
    return Answer([](app::WebApp&) {
        app::SaveExport out = app::ExportSave();
        nlohmann::json answer;
        if (out.error.empty())
            answer["text"] = std::move(out.text);
        else
            answer["error"] = std::move(out.error);
        return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
}

// The file's `length` bytes as they are; {} when imported, else {"error": why it was refused}.
EMSCRIPTEN_KEEPALIVE const char* grove_import_save(const char* bytes, int length) {
    return Answer([=](app::WebApp&) {
        return ErrorAnswer(app::ImportSave(engine::Runtime::Current(),
                                           std::string_view(bytes, static_cast<size_t>(length))));
    });
}

// {"bytes": the largest file an import takes}, checked by the page before it reads a file.
EMSCRIPTEN_KEEPALIVE const char* grove_import_limit() {
    return Answer([](app::WebApp&) {
        nlohmann::json answer;
        answer["bytes"] = app::ImportLimit();
        return answer.dump();
    });
}

// {} when the game from before the last import is back, else {"error": why not}.
EMSCRIPTEN_KEEPALIVE const char* grove_restore_before_import() {
    return Answer([](app::WebApp&) {
        return ErrorAnswer(app::RestoreGameBeforeImport(engine::Runtime::Current()));
    });
}

// {"ms": the mean draw time, "width", "height": the canvas's pixels} over `frames` draws.
EMSCRIPTEN_KEEPALIVE const char* grove_measure_draw(int frames) {
    return Answer([=](app::WebApp& app) {
        nlohmann::json answer;
        answer["ms"] = app.MeasureDraw(frames);
        answer["width"] = engine::Screen::width();
        answer["height"] = engine::Screen::height();
        return answer.dump();
    });
}

// Every text on screen: its size on the page, colours and contrast, and whether it wraps.
EMSCRIPTEN_KEEPALIVE const char* grove_texts() {
    return Answer([](app::WebApp& app) { return app::ListTexts(app); });
}
}
