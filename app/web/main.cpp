// grove-web: the game in a browser page. The page (web/) mounts the IndexedDB data folder and
// syncs it in before this runs, and sizes the canvas.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/web/WebApp.h"

int main() {
    // Lives as long as the page: the browser's main loop calls it after main returns.
    static std::unique_ptr<app::WebApp> app = std::make_unique<app::WebApp>();
    std::string error;
    if (!app->Start(error)) {
        std::cerr << "grove: " << error << '\n';
        EM_ASM({ Module.groveFailed(UTF8ToString($0)); }, error.c_str());
        return 1;
    }
    emscripten_set_main_loop_arg([](void* a) { static_cast<app::WebApp*>(a)->Frame(); }, app.get(),
                                 0, false);
    return 0;
}
