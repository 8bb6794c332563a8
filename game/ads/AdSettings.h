#pragma once
// The ad and attribution keys of the settings file, `settings.json` in the data folder. The
// values are secrets: nothing here logs one.

#include <string>
#include <string_view>

namespace game {

struct AdSecrets {
    std::string mediationAndroidAppKey;
    std::string mediationIosAppKey;
    std::string attributionDevKey;
    std::string attributionAppID;
};

inline constexpr const char* AdSettingsFile = "settings.json";

// Takes the keys found in settings text: "mediationAppKey" fills both app keys, the
// per-platform members win over it; a member that is absent, empty or not a string leaves its
// field. Text that is not a JSON object logs an error naming the file only and leaves `out`.
void ReadSettingsText(std::string_view text, AdSecrets& out);

// Reads `folder`/settings.json; does nothing when `folder` is empty or the file cannot be opened.
void ReadSettingsFile(const std::string& folder, AdSecrets& out);

}  // namespace game
