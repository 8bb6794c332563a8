/*
 * Keeps recent frame durations in a ring of kWindow samples and draws their average and worst as
 * one line of text. Record fills the ring whether or not the overlay is visible, so the figures
 * are ready when it is shown.
 */
#include "app/window/FrameTimeOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/Screen.h"

namespace app {

void FrameTimeOverlay::Record(double seconds) {
    samples_[next_] = seconds * 1000.0;
    // Once 60 samples are in, the index wraps to 0 and the oldest is overwritten; until then slots
    // 0 to count_ - 1 are the filled ones.
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
}

double FrameTimeOverlay::averageMs() const {
    if (count_ == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count_; ++i)
        sum += samples_[i];
    return sum / static_cast<double>(count_);
}

double FrameTimeOverlay::worstMs() const {
    return count_ == 0 ? 0.0 : *std::max_element(samples_.begin(), samples_.begin() + count_);
}

void FrameTimeOverlay::OnImmediateGui(engine::ImmediateGui& gui) {
    if (!visible)
        return;
    const double average = averageMs();
    char line[96];
    std::snprintf(line, sizeof line, "%.2f ms  (%.0f fps)   worst %.2f ms", average,
                  average > 0.0 ? 1000.0 / average : 0.0, worstMs());
    // Sized for the window, so it stays readable on a small one and small on a big one.
    const float height = std::max(18.0f, static_cast<float>(engine::Screen::height()) * 0.022f);
    // A screen 960 pixels high gives height 21.12, width about 359 and font size 16.
    const float width = height * 17.0f;
    const float left = 8.0f;
    const float top = static_cast<float>(engine::Screen::height()) * 0.13f;
    gui.DrawTexture({left, top, width, height * 1.5f}, "RoundedSmall", {0.0f, 0.0f, 0.0f, 0.6f});
    engine::GuiStyle style;
    style.fontSize = static_cast<int>(height * 0.8f);
    style.color = {0.6f, 1.0f, 0.6f, 1.0f};
    style.alignment = engine::TextAlignment::MiddleCenter;
    gui.Label({left, top, width, height * 1.5f}, line, style);
}

}  // namespace app
