/*
 * Fills an AdSecrets owned by the caller from JSON settings. ReadSettingsFile loads the whole file
 * and hands its text to ReadSettingsText, which overwrites a field only when it finds a usable
 * value, so what the caller put there before acts as the default.
 */
#include "game/ads/AdSettings.h"

#include <exception>
#include <fstream>
#include <sstream>

#include "engine/io/Log.h"
#include "engine/json/Json.h"

namespace game {

// A broken file is reported by name only, since a parser's message may quote the text around
// the fault.
void ReadSettingsText(std::string_view text, AdSecrets& out) {
    try {
        const engine::JsonNode root = engine::ParseJson(text);
        if (!root.IsObject()) {
            engine::Log::Error(std::string("ADS: ") + AdSettingsFile +
                               " is not an object; ignored");
            return;
        }
        auto take = [&root](const char* name, std::string& field) {
            const engine::JsonNode v = root[name];
            if (v.IsString() && !v.AsString().empty())
                field = v.AsString();
        };
        // The shared key is taken first so that the platform members can overwrite it: with
        // mediationAppKey "a" and mediationIosAppKey "b", Android ends with "a" and iOS with "b".
        take("mediationAppKey", out.mediationAndroidAppKey);
        take("mediationAppKey", out.mediationIosAppKey);
        take("mediationAndroidAppKey", out.mediationAndroidAppKey);
        take("mediationIosAppKey", out.mediationIosAppKey);
        take("attributionDevKey", out.attributionDevKey);
        take("attributionAppID", out.attributionAppID);
    } catch (const std::exception&) {
        engine::Log::Error(std::string("ADS: ") + AdSettingsFile + " is not readable; ignored");
    }
}

void ReadSettingsFile(const std::string& folder, AdSecrets& out) {
    if (folder.empty())
        return;
    const std::string path = folder + "/" + AdSettingsFile;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    ReadSettingsText(text.str(), out);
}

}  // namespace game
