// The settings file reader on any text. Reading never throws; it logs at most one line, which
// names the file and quotes nothing of the text (the values are secrets).

#include <string>

#include "engine/io/Log.h"
#include "game/ads/AdSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    grove::fuzz::QuietRuntime();
    engine::LogCapture log;
    game::AdSecrets secrets;
    game::ReadSettingsText(grove::fuzz::AsText(data, size), secrets);
    Check(log.lines().size() <= 1, "at most one line about the file");
    for (const engine::LogLine& line : log.lines())
        Check(line.text == "ADS: settings.json is not an object; ignored" ||
                  line.text == "ADS: settings.json is not readable; ignored",
              "the line names the file only");
    if (!log.lines().empty())
        Check(secrets.mediationAndroidAppKey.empty() && secrets.mediationIosAppKey.empty() &&
                  secrets.attributionDevKey.empty() && secrets.attributionAppID.empty(),
              "a file that cannot be read gives no keys");
    return 0;
}
