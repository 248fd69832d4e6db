// Percentiles over all frames of a scene; the first frames of a scene count like the rest.
#include "platform/sdl/FrameStats.h"

#include <algorithm>
#include <cstdio>

namespace platform {

// Turns each scene's recorded frames into two lines of text, one for times and one for draw calls
// and instances. A frame's time is its update plus its draw; these sums are sorted so that
// percentiles can be read by position, while the other figures are plain means or a maximum.
// Scenes come in name order, and no samples give an empty string.
std::string FrameStats::report() const {
    std::string out;
    char line[256];
    for (const auto& [scene, samples] : samples_) {
        if (samples.empty()) continue;
        std::vector<double> total;
        double update = 0, draw = 0, calls = 0, instances = 0;
        int maxCalls = 0;
        for (const FrameSample& s : samples) {
            total.push_back(s.updateMs + s.drawMs);
            update += s.updateMs;
            draw += s.drawMs;
            calls += s.drawCalls;
            instances += static_cast<double>(s.instances);
            maxCalls = std::max(maxCalls, s.drawCalls);
        }
        const double n = static_cast<double>(samples.size());
        std::sort(total.begin(), total.end());
        // Takes the sample at position q * n, rounded down and kept within the list: with 10
        // frames the median is index 5 and p95 index 9, the worst frame.
        auto at = [&](double q) {
            return total[std::min(total.size() - 1, static_cast<std::size_t>(q * n))];
        };
        double mean = 0;
        for (double t : total) mean += t;
        mean /= n;
        std::snprintf(
            line, sizeof line,
            "profile: scene \"%s\": %zu frames; frame time mean %.2f ms, median %.2f, p95 %.2f, worst %.2f "
            "(update %.2f, draw %.2f)\n",
            scene.c_str(), samples.size(), mean, at(0.5), at(0.95), total.back(), update / n, draw / n);
        out += line;
        std::snprintf(
            line, sizeof line,
            "profile: scene \"%s\": draw calls per frame mean %.1f, most %d; instances per frame mean %.0f\n",
            scene.c_str(), calls / n, maxCalls, instances / n);
        out += line;
    }
    return out;
}

} // namespace platform
