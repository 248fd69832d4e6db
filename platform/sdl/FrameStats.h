// What --profile reports: per scene, how long frames took to update and draw and how many
// draw calls and instances they needed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

struct FrameSample {
    double updateMs = 0; // the world's frame, input and game code
    double drawMs = 0;   // gathering, GL calls and the swap
    int drawCalls = 0;
    std::size_t instances = 0;
};

class FrameStats {
public:
    void add(const std::string& scene, const FrameSample& sample) { samples_[scene].push_back(sample); }
    // A few lines per scene: frames, mean / median / 95th percentile / worst frame time,
    // its update and draw shares, and draw calls and instances per frame.
    std::string report() const;
    bool empty() const { return samples_.empty(); }

private:
    std::map<std::string, std::vector<FrameSample>> samples_;
};

} // namespace platform
