#pragma once
// The app's persistent data folder and the quit request.

#include <string>

namespace engine {

class Application {
  public:
    // Folder path without a trailing slash.
    static std::string persistentDataPath();
    static bool isPlaying();
    // Asks the host to stop after this frame with the given exit status.
    static void Quit(int exitCode = 0);
};

// $XDG_DATA_HOME/grove-isles, else ~/.local/share/grove-isles, else ./grove-isles-data.
std::string DefaultDataFolder();

}  // namespace engine
