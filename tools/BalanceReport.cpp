// The samples are taken on the first frame at or past each whole game minute, so a slow frame
// never skips a row; a farm's opening is noted on the frame the farm buttons count it.
#include "tools/BalanceReport.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/RunStatistics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace farmstead {

namespace {

// Turns a running game into per-minute rows and a list of farm openings, then renders them as CSV
// text and an SVG chart. Each call of observe brings the farm count up to date first, then the
// purchase gap, then adds the rows that are due, which read that farm count along with the run's
// counters. The rendering methods change nothing and work from the stored rows and openings alone;
// write calls all three and saves the results.
constexpr double kSampleEvery = 60.0;

std::string number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A round step for an axis that reaches `top` in about five steps: 1, 2 or 5 times a power of ten.
double niceStep(double top) {
    // Written as a negation so that NaN leaves here too, along with zero and below, before the
    // logarithm sees it.
    if (!(top > 0.0)) return 1.0;
    const double rough = top / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // For a top of 1234, rough is 246.8 and power 100; 100 and 200 fall short, so the step is 500.
    // A top of 400 gives rough 80 and power 10, where even 50 falls short, leaving ten times the
    // power, 100.
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10.0 * power;
}

std::string timeLabel(double seconds, bool inHours) {
    return inHours ? number(seconds / 3600.0, seconds < 36000 ? 1 : 0) + " h"
                   : number(seconds / 60.0, 0) + " min";
}

} // namespace

// The time passed in is the row's own minute, while the counters are read as they stand on this
// frame. Each call moves creditedBefore_ on, so it must run once per row: a second call on the
// same frame reports an income of 0.
BalanceReport::Sample BalanceReport::sampleNow(engine::World& world, double now) {
    const RunStatistics& run = RunStatistics::of(world);
    Sample s;
    s.gameSeconds = now;
    if (DataManager* data = DataManager::instance.get()) s.balance = data->currentMoney;
    s.incomePerMinute = run.credited() - creditedBefore_;
    creditedBefore_ = run.credited();
    s.unlocks = run.unlocks();
    s.upgrades = run.upgrades();
    s.missions = run.missions();
    s.farms = farmsSeen_;
    return s;
}

void BalanceReport::observe(engine::World& world) {
    const double now = world.time().gameSeconds;
    // The loading scene has no game manager and little else to search: look each frame until
    // the game scene is up, so the first farm is seen open on the frame it shows.
    if (!gameManager_) {
        if (engine::SceneObject* gm = world.findByTag("GameManager"))
            gameManager_ = gm->getComponent<GameManager>();
    }
    if (GameManager* gm = gameManager_.get(); gm && gm->farmButtonControl) {
        // The index is taken as that of the last open farm, so adding one gives a count: -1 means
        // none, 0 means one.
        const int open = std::clamp(gm->farmButtonControl->unlockedFarmIndex + 1, 0, kFarmCount);
        // An index that jumps from 0 to 2 in one frame adds two farms with the same time; one that
        // falls removes nothing.
        for (; farmsSeen_ < open; ++farmsSeen_)
            farms_.push_back({farmsSeen_, productionTypeName(static_cast<ProductionType>(farmsSeen_)), now});
    }
    if (gameManager_) {
        const RunStatistics& run = RunStatistics::of(world);
        const int purchases = run.unlocks() + run.upgrades() + run.equipment();
        if (lastPurchaseAt_ < 0.0) lastPurchaseAt_ = now;
        if (purchases != purchases_) {
            // The strict comparison keeps the earlier of two equal stretches. With the scene up at
            // 10 s and purchases at 100, 400 and 900 s, the gaps are 90, 300 and 500 s, so dry_
            // ends as 400 to 900.
            if (now - lastPurchaseAt_ > dry_.length()) dry_ = {lastPurchaseAt_, now};
            purchases_ = purchases;
            lastPurchaseAt_ = now;
        }
    }
    // A hair of rounding in the sum of frame steps must not push a minute's row to the next frame.
    while (now + 1e-6 >= nextSampleAt_) {
        // A frame that jumps from 59 s to 185 s adds the rows for 60, 120 and 180 at once: they
        // carry the same counts, and the first takes the whole income.
        samples_.push_back(sampleNow(world, nextSampleAt_));
        nextSampleAt_ += kSampleEvery;
    }
}

std::string BalanceReport::csv() const {
    // The values below must stay in the order of kColumns.
    std::string out = std::string(kColumns) + "\n";
    for (const Sample& s : samples_)
        out += number(s.gameSeconds, 0) + "," + std::to_string(s.balance) + "," +
               number(s.incomePerMinute, 0) + "," + std::to_string(s.unlocks) + "," +
               std::to_string(s.upgrades) + "," + std::to_string(s.missions) + "," + std::to_string(s.farms) +
               "\n";
    return out;
}

std::string BalanceReport::farmsCsv() const {
    std::string out = "farm,name,game_seconds,game_minutes\n";
    for (const FarmOpened& f : farms_)
        out += std::to_string(f.index) + "," + f.name + "," + number(f.gameSeconds, 2) + "," +
               number(f.gameSeconds / 60.0, 1) + "\n";
    return out;
}

std::string BalanceReport::svg() const {
    constexpr double W = 960, H = 540, left = 90, right = 70, top = 50, bottom = 60;
    const double plotW = W - left - right, plotH = H - top - bottom;
    // The starting values here keep the scales below from dividing by zero when there are no
    // samples or nothing has been earned or unlocked.
    double endTime = 60.0;
    long long mostMoney = 1;
    int mostUnlocks = 1;
    for (const Sample& s : samples_) {
        endTime = std::max(endTime, s.gameSeconds);
        mostMoney = std::max(mostMoney, s.balance);
        mostUnlocks = std::max(mostUnlocks, s.unlocks);
    }
    const double moneyStep = niceStep(static_cast<double>(mostMoney));
    const double moneyTop = std::ceil(static_cast<double>(mostMoney) / moneyStep) * moneyStep;
    // Zones are whole numbers, so the step is at least 1; a maximum of 1 would otherwise give
    // steps of a fifth.
    const double unlockStep = std::max(1.0, niceStep(mostUnlocks));
    const double unlockTop = std::ceil(mostUnlocks / unlockStep) * unlockStep;
    const bool inHours = endTime > 2 * 3600.0;
    const double timeStep = inHours ? 3600.0 * std::max(1.0, niceStep(endTime / 3600.0))
                                    : 60.0 * std::max(1.0, niceStep(endTime / 60.0));
    const auto x = [&](double t) { return left + plotW * t / endTime; };
    // In SVG y grows downwards, hence the subtraction from 1: half of moneyTop lands at 50 + 430 *
    // 0.5 = 265.
    const auto yMoney = [&](double m) { return top + plotH * (1.0 - m / moneyTop); };
    const auto yUnlock = [&](double u) { return top + plotH * (1.0 - u / unlockTop); };

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(W, 0) + "\" height=\"" + number(H, 0) + "\" viewBox=\"0 0 " + number(W, 0) + " " +
        number(H, 0) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "<text x=\"" + number(left, 0) +
           "\" y=\"28\" font-size=\"17\" font-weight=\"bold\">Balance and paid unlock zones over game "
           "time</text>\n";
    // The grid and the axes' numbers.
    for (double m = 0; m <= moneyTop + 1e-9; m += moneyStep) {
        const std::string y = number(yMoney(m), 1);
        out += "<line x1=\"" + number(left, 0) + "\" y1=\"" + y + "\" x2=\"" + number(left + plotW, 0) +
               "\" y2=\"" + y + "\" stroke=\"#ddd\"/>\n";
        out += "<text x=\"" + number(left - 6, 0) + "\" y=\"" + y +
               "\" dy=\"4\" text-anchor=\"end\" fill=\"#1f5fbf\">" + number(m, 0) + "</text>\n";
    }
    // The small slack lets the topmost label through when repeated additions have rounded a little
    // past the limit.
    for (double u = 0; u <= unlockTop + 1e-9; u += unlockStep)
        out += "<text x=\"" + number(left + plotW + 6, 0) + "\" y=\"" + number(yUnlock(u), 1) +
               "\" dy=\"4\" fill=\"#2e8b2e\">" + number(u, 0) + "</text>\n";
    for (double t = 0; t <= endTime + 1e-9; t += timeStep)
        out += "<text x=\"" + number(x(t), 1) + "\" y=\"" + number(top + plotH + 18, 0) +
               "\" text-anchor=\"middle\">" + timeLabel(t, inHours) + "</text>\n";
    out += "<rect x=\"" + number(left, 0) + "\" y=\"" + number(top, 0) + "\" width=\"" + number(plotW, 0) +
           "\" height=\"" + number(plotH, 0) + "\" fill=\"none\" stroke=\"#444\"/>\n";
    out += "<text x=\"" + number(left + plotW / 2, 0) + "\" y=\"" + number(H - 14, 0) +
           "\" text-anchor=\"middle\">game time</text>\n";
    out += "<text x=\"20\" y=\"" + number(top + plotH / 2, 0) +
           "\" fill=\"#1f5fbf\" transform=\"rotate(-90 20 " + number(top + plotH / 2, 0) +
           ")\" text-anchor=\"middle\">balance</text>\n";
    out += "<text x=\"" + number(W - 16, 0) + "\" y=\"" + number(top + plotH / 2, 0) +
           "\" fill=\"#2e8b2e\" transform=\"rotate(90 " + number(W - 16, 0) + " " +
           number(top + plotH / 2, 0) + ")\" text-anchor=\"middle\">unlock zones paid</text>\n";
    // Where each farm opened.
    for (const FarmOpened& f : farms_) {
        const std::string fx = number(x(f.gameSeconds), 1);
        out += "<line x1=\"" + fx + "\" y1=\"" + number(top, 0) + "\" x2=\"" + fx + "\" y2=\"" +
               number(top + plotH, 0) + "\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n";
        // Inside the plot, every other one a line lower, so farms opened close together stay readable.
        out += "<text x=\"" + number(x(f.gameSeconds) + 4, 1) + "\" y=\"" +
               number(top + 16 + 16 * (f.index % 2), 0) + "\" fill=\"#c0392b\">" + f.name + " " +
               timeLabel(f.gameSeconds, false) + "</text>\n";
    }
    // The balance as a line, the paid zones as steps.
    std::string balance, unlocks;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const Sample& s = samples_[i];
        balance +=
            number(x(s.gameSeconds), 1) + "," + number(yMoney(static_cast<double>(s.balance)), 1) + " ";
        // Repeating the previous count at the new time draws a flat run and then a riser: 2 zones
        // at 60 s and 5 at 120 s give points for 2 and for 5 at 120 s, not a slope between them.
        if (i > 0)
            unlocks += number(x(s.gameSeconds), 1) + "," + number(yUnlock(samples_[i - 1].unlocks), 1) + " ";
        unlocks += number(x(s.gameSeconds), 1) + "," + number(yUnlock(s.unlocks), 1) + " ";
    }
    out += "<polyline id=\"unlocks\" fill=\"none\" stroke=\"#2e8b2e\" stroke-width=\"2\" points=\"" +
           unlocks + "\"/>\n";
    out += "<polyline id=\"balance\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1.5\" points=\"" +
           balance + "\"/>\n";
    out += "</svg>\n";
    return out;
}

bool BalanceReport::write(const std::filesystem::path& folder, std::string& error) const {
    const std::pair<const char*, std::string> files[] = {
        {"balance.csv", csv()}, {"farms.csv", farmsCsv()}, {"balance.svg", svg()}};
    for (const auto& [name, text] : files) {
        const std::filesystem::path file = folder / name;
        // The folder must already exist, since opening a stream creates no directories. A failed
        // open leaves the stream in a failed state, which the test below catches.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the test flushes what is still buffered, so a write that fails only then
        // is reported too. Files written earlier stay in place when a later one fails.
        out.close();
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

} // namespace farmstead
