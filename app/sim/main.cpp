// grove-sim: plays the real game with simulated players for hours of game time and writes
// what happened, to balance the tables with.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/headless/CommandLine.h"
#include "app/sim/Bot.h"
#include "app/sim/Recorder.h"
#include "app/sim/SimGame.h"
#include "app/sim/SimOptions.h"
#include "app/sim/Strategy.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// Rounding to whole seconds comes before the split, so a carry reaches every field: 3599.6 becomes
// 3600 and prints as 1:00:00. Hours are neither padded nor wrapped at a day, so 90000 seconds give
// 25:00:00.
std::string Hms(double seconds) {
    const long long s = std::llround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// A comma goes in wherever the digits still to come number a multiple of three. In 1234567 that is
// at index 1, with six left, and at index 4, with three left, giving 1,234,567. The sign is kept
// out of the count, so -123456 does not become -,123,456.
std::string Grouped(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

void PrintSummary(std::ostream& out, const sim::RunSummary& r) {
    // A run too short to measure reports a speed of 0 instead of dividing by zero.
    const double speed = r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0;
    out << r.strategy << ": " << Hms(r.gameSeconds) << " of play in " << std::fixed
        << std::setprecision(2) << r.wallSeconds << " s (" << Grouped(std::llround(speed))
        << " game seconds per second)\n";
    out << "  islands:";
    for (size_t i = 0; i < r.islands.size(); ++i)
        out << (i ? ", " : " ") << i << " at " << Hms(r.islands[i]);
    // Islands are printed under their own index from 0, but levels under index plus one. The first
    // level is skipped, so levels[1] prints as level 2.
    out << "\n  levels:";
    for (size_t i = 1; i < r.levels.size(); ++i)
        out << (i > 1 ? ", " : " ") << i + 1 << " at " << Hms(r.levels[i]);
    out << "\n  longest wait with nothing affordable: " << Hms(r.longestWait) << " (from "
        << Hms(r.longestWaitFrom) << "), before the top level " << Hms(r.longestWaitBeforeTop)
        << "\n  money peak: " << Grouped(r.moneyPeak) << " (before the top level "
        << Grouped(r.moneyPeakBeforeTop) << ")\n  taps " << Grouped(r.taps) << ", ads " << r.ads
        << ", battles " << r.battles << "\n";
    if (r.awaySeconds > 0)
        out << "  away " << Hms(r.awaySeconds) << ", welcome-back money " << Grouped(r.awayEarned)
            << "\n";
    if (r.errors > 0)
        out << "  the game logged " << r.errors << " error lines\n";
}

// The ordered JSON type keeps the keys in the order written here. Times stay plain seconds, unlike
// the h:mm:ss of the printed summary, so that other programs can compute with them.
Json SummaryJson(const sim::RunSummary& r) {
    return Json{
        {"islands", r.islands},
        {"levels", r.levels},
        {"longest_wait", r.longestWait},
        {"longest_wait_from", r.longestWaitFrom},
        {"money_peak", r.moneyPeak},
        {"longest_wait_before_top", r.longestWaitBeforeTop},
        {"money_peak_before_top", r.moneyPeakBeforeTop},
        {"away_seconds", r.awaySeconds},
        {"away_earned", r.awayEarned},
        {"game_seconds", r.gameSeconds},
        {"wall_seconds", r.wallSeconds},
        {"game_seconds_per_wall_second", r.wallSeconds > 0 ? r.gameSeconds / r.wallSeconds : 0.0},
        {"taps", r.taps},
        {"ads", r.ads},
        {"battles", r.battles},
        {"frames", r.frames},
        {"error_lines", r.errors}};
}

// A one-line bar on the terminal, redrawn a few times a second.
class Progress {
  public:
    explicit Progress(bool on) : on_(on) {}
    void Show(const std::string& strategy, double now, double end) {
        if (!on_)
            return;
        const auto t = Clock::now();
        // Redraws are at least 100 ms apart, except that a call at or past the end is drawn
        // whatever the time, so the bar can finish full.
        if (t - last_ < std::chrono::milliseconds(100) && now < end)
            return;
        last_ = t;
        const int width = 30;
        // The cap at 1 matters when play runs past the end: without it width - filled would go
        // negative and ask for a huge string. Halfway through, 15 of the 30 cells are filled.
        const int filled = static_cast<int>(width * std::min(1.0, now / end));
        std::cerr << '\r' << std::left << std::setw(15) << strategy << " ["
                  << std::string(filled, '#') << std::string(width - filled, ' ') << "] "
                  << std::fixed << std::setprecision(1) << now / 3600.0 << " / " << end / 3600.0
                  << " h" << std::flush;
    }
    void Done() {
        // Returns to the line's start and erases it, so the summary does not land on the remains
        // of the bar.
        if (on_)
            std::cerr << "\r\033[K" << std::flush;
    }

  private:
    bool on_;
    Clock::time_point last_{};
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = sim::ParseSimOptions(argc, argv, error);
    if (!options)
        return app::RefuseCommandLine("grove-sim", error, sim::kSimUsage);
    // An empty path means the output was not asked for. That counts as success and leaves the
    // stream closed, which the code below tests with is_open().
    auto open = [](const std::string& path, std::ofstream& out) {
        if (path.empty())
            return true;
        out.open(path, std::ios::binary | std::ios::trunc);
        if (!out)
            std::cerr << "grove-sim: cannot write " << path << '\n';
        return static_cast<bool>(out);
    };
    // Every output file is opened before the first game, so a bad path costs no play.
    std::ofstream csv, actions, summaryFile;
    if (!open(options->csv, csv) || !open(options->actions, actions) ||
        !open(options->summary, summaryFile))
        return 2;
    // The header is written once, since the strategies all append their rows to the same file.
    if (csv.is_open())
        csv << sim::kCsvHeader << '\n';

    // The bar goes to stderr and only when that is a terminal, so redirected logs get no control
    // characters.
    Progress progress(isatty(STDERR_FILENO) != 0);
    const double end = options->hours * 3600.0;
    Json strategies = Json::object();
    int status = 0;
    // Each strategy plays a new game with the same seed and settings apart from the two flags set
    // by its kind, one game after another.
    for (sim::StrategyKind kind : options->strategies) {
        const std::string name = sim::NameOf(kind);
        sim::GameSettings settings;
        settings.contentDir =
            options->contentDir.empty() ? GROVE_DEFAULT_CONTENT_DIR : options->contentDir;
        settings.seed = options->seed;
        settings.exact = options->exact;
        settings.adFillRate = options->adFillRate;
        settings.watchesBalloon = kind == sim::StrategyKind::AdWatcher;
        settings.wallClock = kind == sim::StrategyKind::Overnight;
        // The clock starts before the game is built, so the wall time and the speed include
        // start-up.
        const auto started = Clock::now();
        sim::SimGame game(settings);
        // A game that cannot start ends the whole program before any summary file is written,
        // whereas a failure during play only sets the exit status and lets the remaining
        // strategies run.
        if (!game.Start(error)) {
            std::cerr << "grove-sim: " << name << ": " << error << '\n';
            return 1;
        }
        sim::Recorder recorder(game, name, sim::ReadCatalogue(), csv.is_open() ? &csv : nullptr,
                               actions.is_open() ? &actions : nullptr);
        // The hook holds a reference to the recorder, which is destroyed before the game, so no
        // frame may run after this pass of the loop.
        game.afterFrame = [&recorder] { recorder.Observe(); };
        // Records the starting state, which the hook would miss because it only runs after a
        // frame.
        recorder.Observe();
        sim::Bot bot(game, recorder, kind, sim::ReadCatalogue());
        bot.SetDayHours(options->dayHours);
        const bool played =
            bot.Play(end, error, [&](double now) { progress.Show(name, now, end); });
        progress.Done();
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        // The recorder is finished even when play failed, so the part that was played is still
        // printed and stored.
        const sim::RunSummary summary = recorder.Finish(wall);
        if (!played) {
            std::cerr << "grove-sim: " << name << ": " << error << '\n';
            status = 1;
        }
        if (!options->quiet)
            PrintSummary(std::cout, summary);
        // Results are keyed by name, so a strategy listed twice keeps only its last run here.
        strategies[name] = SummaryJson(summary);
    }
    if (summaryFile.is_open()) {
        std::ofstream& out = summaryFile;
        Json all{{"hours", options->hours},
                 {"seed", options->seed},
                 {"exact", options->exact},
                 {"ad_fill", options->adFillRate},
                 {"strategies", strategies}};
        out << all.dump(2) << '\n';
        // Closing flushes the buffer, so the stream is tested afterwards: a full disk may show
        // only at this point.
        out.close();
        if (!out) {
            std::cerr << "grove-sim: cannot write " << options->summary << '\n';
            return 1;
        }
    }
    csv.close();
    actions.close();
    // Closing a stream that was never opened also sets its fail bit, so the state counts only for
    // files that were asked for.
    if ((!options->csv.empty() && !csv) || (!options->actions.empty() && !actions)) {
        std::cerr << "grove-sim: writing the output failed\n";
        return 1;
    }
    return status;
}
