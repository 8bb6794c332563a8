/*
 * Stores the key and app id and enforces the call order: Start before Init only logs an error and
 * leaves started_ unchanged.
 */
#include "engine/services/AttributionSdk.h"

#include "engine/io/Log.h"

namespace engine {

void AttributionSdk::Init(std::string devKey, std::string appId) {
    devKey_ = std::move(devKey);
    appId_ = std::move(appId);
    initialised_ = true;
    Log::Info("ATTRIBUTION: initialised");
}

void AttributionSdk::Start() {
    if (!initialised_) {
        Log::Error("ATTRIBUTION: start before initialisation");
        return;
    }
    started_ = true;
    Log::Info("ATTRIBUTION: started");
}

}  // namespace engine
