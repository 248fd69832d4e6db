// farmstead_balance: plays a fresh game headless under the autoplay for some game hours and
// writes the balance report (balance.csv, farms.csv, balance.svg) into a folder, then tells
// when each farm opened, the peak memory and the wall time of the whole run.
//
// A program of its own rather than an option of the game: it needs a fresh data folder of its
// own and always plays the same way (headless, autoplay, a fixed seed), and the game's command
// line stays the player's.
#include "app/GameSession.h"
#include "tools/BalanceReport.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: farmstead_balance --hours H --report DIR [--seed N] [--content DIR]";
// A week of game time is far past the last farm; more would only fill the disk with rows.
constexpr double kMostHours = 168.0;

struct Arguments {
    double hours = 0.0;
    std::string report;
    std::uint64_t seed = 1;
    std::string content;
};

// Plain digits, with at most one point among them for a fraction.
bool readNumber(const std::string& text, bool fraction, double& out) {
    if (text.empty()) return false;
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.' && fraction)
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    if (points > 1 || digits == 0) return false;
    out = std::stod(text);
    return true;
}

std::optional<Arguments> parse(const std::vector<std::string>& args, std::string& error) {
    Arguments a;
    bool hoursGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        const std::size_t eq = name.find('=');
        const bool inline_ = eq != std::string::npos;
        if (inline_) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name != "--hours" && name != "--report" && name != "--seed" && name != "--content") {
            error = "unknown argument '" + args[i] + "'";
            return std::nullopt;
        }
        if (!inline_) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        double number = 0.0;
        if (name == "--hours") {
            if (!readNumber(value, true, number) || number <= 0.0 || number > kMostHours) {
                error = "--hours takes game hours above 0 and at most " + std::to_string(int(kMostHours)) +
                        ", such as 1 or 0.5, not '" + value + "'";
                return std::nullopt;
            }
            a.hours = number;
            hoursGiven = true;
        } else if (name == "--seed") {
            if (!readNumber(value, false, number) || value.size() > 18) {
                error = "--seed takes a whole number of at most 18 digits, not '" + value + "'";
                return std::nullopt;
            }
            a.seed = std::stoull(value);
        } else if (value.empty()) {
            error = name + " needs a folder";
            return std::nullopt;
        } else {
            (name == "--report" ? a.report : a.content) = value;
        }
    }
    if (!hoursGiven || a.report.empty()) {
        error = std::string(hoursGiven ? "--report" : "--hours") + " is missing";
        return std::nullopt;
    }
    std::error_code ec;
    if (fs::exists(a.report, ec) && !fs::is_directory(a.report, ec)) {
        error = "the report folder '" + a.report + "' is a file";
        return std::nullopt;
    }
    return a;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const auto args = parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        std::cerr << "farmstead_balance: " << error << " (" << kUsage << ")\n";
        return 2;
    }
    const fs::path folder = args->report;
    const fs::path save = folder / "save"; // a fresh game each time: the last run's save is dropped
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::remove_all(save, ec);
    if (ec) {
        std::cerr << "farmstead_balance: cannot clear " << save << ": " << ec.message() << "\n";
        return 3;
    }

    farmstead::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seconds = args->hours * 3600.0;
    options.dataDir = save.string();
    options.contentDir = args->content;
    options.seed = args->seed;
    options.seedGiven = true;
    int status = 0;
    auto session = farmstead::GameSession::start(options, {}, status);
    if (!session) return status;
    farmstead::BalanceReport report;
    session->onFrame = [&report](engine::World& world) { report.observe(world); };
    status = session->finish(session->play());
    if (!report.write(folder, error)) {
        std::cerr << "farmstead_balance: " << error << "\n";
        return 3;
    }

    for (const auto& farm : report.farmsOpened())
        std::cout << "farm " << farm.index << " (" << farm.name << ") opened at "
                  << fixed(farm.gameSeconds, 2) << " game seconds (" << fixed(farm.gameSeconds / 60.0, 1)
                  << " game minutes)\n";
    const auto& dry = report.longestWithoutPurchase();
    std::cout << "longest stretch without a purchase: " << fixed(dry.length() / 60.0, 1)
              << " game minutes (from " << fixed(dry.from / 60.0, 1) << " to " << fixed(dry.to / 60.0, 1)
              << ")\n";
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "peak memory " << fixed(usage.ru_maxrss / 1024.0, 1) << " MiB; wall time " << fixed(wall, 1)
              << " s for " << fixed(args->hours, 2) << " game hours\n";
    std::cout << "report written to " << (folder / "balance.csv").string() << ", "
              << (folder / "farms.csv").string() << " and " << (folder / "balance.svg").string() << "\n";
    return status;
}
