// The offer table loader on any text. Loading either fills the table or throws FatalError; a
// table that loaded has an offer for each of its keys.

#include <string>

#include "engine/core/Errors.h"
#include "game/data/UserLevel.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/TableKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    grove::fuzz::QuietRuntime().resources().SetText("Ads",
                                                    std::string(grove::fuzz::AsText(data, size)));
    try {
        game::OffersDatabase::LoadOffersDatabase();
    } catch (const engine::FatalError&) {
        return 0;
    }
    for (int level : grove::fuzz::TableKeys("Ads")) {
        Check(game::OffersDatabase::Contains(level), "every key has an offer");
        game::OffersDatabase::GetOffer(level);
    }
    return 0;
}
