#pragma once
// The app's persistent data folder and the quit request.

#include <functional>
#include <string>

namespace engine {

class Application {
  public:
    // Folder path without a trailing slash.
    static std::string persistentDataPath();
    static bool isPlaying();
    // Asks the host to stop after this frame with the given exit status.
    static void Quit(int exitCode = 0);

    // The quitting notice: handlers run, in the order added, when the app begins to quit
    // (Runtime::Shutdown). They stay for the whole process.
    static void AddQuittingHandler(std::function<void()> handler);
    static void NotifyQuitting();
};

struct DataFolderChoice {
    std::string path;
    std::string note;  // a line for the log when the choice is a last resort, else empty
};

// Under the XDG base-directory rules: $XDG_DATA_HOME/grove-isles when that is an absolute
// path (a relative one is ignored), else $HOME/.local/share/grove-isles, else
// ./grove-isles-data, made absolute, with a note saying so.
DataFolderChoice ChooseDataFolder();

}  // namespace engine
