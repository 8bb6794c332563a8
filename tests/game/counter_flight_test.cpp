// The flight to a counter, frame by frame, on a bare runtime (no level).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CounterFlight.h"
#include "tests/engine/TestRuntime.h"

namespace {

using game::FlightPath;

struct Owner : engine::Component {};

// 4 frames per second: a one-second flight shows its quarters exactly.
constexpr int kFps = 4;

class CounterFlightTest : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, kFps};
    Owner& owner = rt.world().CreateObject("owner").AddComponent<Owner>();
    engine::RectTransform& coin = engine::ui::MakeElement("coin", nullptr);
    std::optional<long long> landedAt;

    void Fly(FlightPath path) {
        owner.StartRoutine(game::FlyToCounter(&coin.gameObject(), {0.0f, 0.0f}, {100.0f, 0.0f},
                                              1.0f, path,
                                              [this] { landedAt = engine::Time::frameCount(); }));
    }
};

TEST_F(CounterFlightTest, APathPlacesTheObjectByTheTimeFlown) {
    struct Case {
        FlightPath path;
        float x[4];      // at 0, 1/4, 1/2 and 3/4 of the flight
        float y, scale;  // halfway
    };
    const float arc = 0.15f * 100.0f * std::sin(0.5f * 3.1415927f);
    const Case cases[] = {
        {FlightPath::Straight, {0.0f, 25.0f, 50.0f, 75.0f}, 0.0f, 1.0f},
        // Speeding up, a little to the side, shrinking.
        {FlightPath::Swoop, {0.0f, 6.25f, 25.0f, 56.25f}, arc, 1.0f - 0.35f * 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path == FlightPath::Straight ? "straight" : "swoop");
        coin.SetAnchoredPosition({-1.0f, -1.0f});
        coin.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        landedAt.reset();
        const long long start = engine::Time::frameCount();
        Fly(c.path);
        for (int quarter = 0; quarter < 4; ++quarter) {
            EXPECT_FLOAT_EQ(coin.anchoredPosition().x, c.x[quarter]) << quarter;
            if (quarter == 2) {
                EXPECT_NEAR(coin.anchoredPosition().y, c.y, 1e-4f);
                EXPECT_FLOAT_EQ(coin.transform().localScale().x, c.scale);
            }
            EXPECT_FALSE(landedAt.has_value()) << quarter;
            host.RunFrames(1);
        }
        // It lands in the frame its time runs out, without a last placement.
        EXPECT_EQ(landedAt, start + 4);
        EXPECT_FLOAT_EQ(coin.anchoredPosition().x, c.x[3]);
    }
}

TEST_F(CounterFlightTest, AnObjectGoneInFlightNeverLands) {
    Fly(FlightPath::Straight);
    host.RunFrames(1);
    // Gone at the end of the next frame, half way.
    coin.gameObject().world().Destroy(coin.gameObject());
    host.RunFrames(6);
    EXPECT_FALSE(landedAt.has_value());
}

}  // namespace
