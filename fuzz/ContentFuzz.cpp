// The content loader under libFuzzer: each input is written as a scene file and as a template
// file of a content folder that also holds every shipped template, loaded the way the game
// loads them, and played for a few frames when it loads. Any crash, sanitizer report, leak,
// hang or runaway allocation is a finding; a refused file is the expected outcome.
#include "app/GameApp.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"
#include "engine/World.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A content folder of this process: the shipped templates linked in, the input beside them.
class FuzzFolder {
public:
    FuzzFolder() {
        root_ = fs::temp_directory_path() / ("farmstead-content-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "templates");
        const fs::path shipped = fs::path(FARMSTEAD_CONTENT_DIR);
        for (const char* folder : {"scenes", "templates"})
            for (const auto& entry : fs::directory_iterator(shipped / folder))
                fs::create_symlink(entry.path(), root_ / folder / entry.path().filename());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(folder().root_, ec);
        });
    }
    static FuzzFolder& folder();

    void write(const std::uint8_t* data, std::size_t size) const {
        for (const char* file : {"scenes/Fuzzed.json", "templates/Fuzzed.json"}) {
            std::ofstream out(root_ / file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
    }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

FuzzFolder& FuzzFolder::folder() {
    static FuzzFolder f;
    return f;
}

// A log that keeps nothing: the fuzzer runs millions of inputs.
class QuietLog final : public engine::Log {
public:
    void write(engine::LogLevel, std::string_view) override {}
};

std::unique_ptr<engine::World> freshWorld() {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<QuietLog>();
    s.clock = std::make_unique<engine::ManualClock>(engine::DateTime::fromCivil(2026, 3, 1, 9, 0, 0));
    s.seed = 1;
    return farmstead::makeGameWorld(std::move(s), FuzzFolder::folder().path());
}

// Byte mutations alone rarely keep a file valid JSON, so half the mutations are made on the
// parsed document instead: a value turned extreme, a subtree copied elsewhere, an entry
// dropped or repeated, a text swapped for another of the file (an object path, a template
// name). These reach the components' own checks and what runs after a load.
std::size_t mutateDocument(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed) {
    using nlohmann::json;
    // The document is dumped recursively: leave deeply nested inputs to the byte mutations.
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        depth += data[i] == '[' || data[i] == '{' ? 1 : data[i] == ']' || data[i] == '}' ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    if (deepest > 200) return 0;
    json doc = json::parse(data, data + size, nullptr, false, true);
    if (doc.is_discarded()) return 0;
    std::minstd_rand rnd(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rnd() % std::max<std::size_t>(n, 1)); };
    std::vector<json*> nodes;
    std::vector<std::string> texts;
    std::vector<json*> stack{&doc};
    while (!stack.empty() && nodes.size() < 20000) {
        json* j = stack.back();
        stack.pop_back();
        nodes.push_back(j);
        if (j->is_string()) texts.push_back(j->get<std::string>());
        if (j->is_object() || j->is_array())
            for (auto& child : *j) stack.push_back(&child);
    }
    static const json extremes[] = {
        0,    -1,    1,      2,     1000000, -1000000, 2147483647, -2147483648LL, 4294967296LL,
        1e38, -1e38, 3.5e38, 1e-45, 0.5,     -0.0,     1e300};
    for (int edits = 1 + static_cast<int>(pick(3)); edits > 0; --edits) {
        json& target = *nodes[pick(nodes.size())];
        switch (pick(6)) {
        case 0:
            target = extremes[pick(std::size(extremes))];
            break;
        case 1:
            if (!texts.empty()) target = texts[pick(texts.size())];
            break;
        case 2: // a copy of another subtree, the source chosen before anything moves
            if (const json& from = *nodes[pick(nodes.size())]; &from != &target) target = json(from);
            break;
        case 3:
            if (target.is_array() && !target.empty())
                target.erase(pick(target.size()));
            else if (target.is_object() && !target.empty())
                target.erase(std::next(target.begin(), static_cast<long>(pick(target.size()))));
            break;
        case 4:
            if (target.is_array() && !target.empty()) target.push_back(json(target[pick(target.size())]));
            break;
        case 5:
            if (target.is_object() && !texts.empty()) target["template"] = texts[pick(texts.size())];
            break;
        }
        // The node list points into the document, which the edit may have reshaped.
        if (edits > 1) {
            nodes.clear();
            stack.assign(1, &doc);
            while (!stack.empty() && nodes.size() < 20000) {
                json* j = stack.back();
                stack.pop_back();
                nodes.push_back(j);
                if (j->is_object() || j->is_array())
                    for (auto& child : *j) stack.push_back(&child);
            }
        }
    }
    const std::string out = doc.dump(1);
    if (out.size() > maxSize) return 0;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    if (seed % 2 == 0)
        if (std::size_t n = mutateDocument(data, size, maxSize, seed / 2)) return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder::folder().write(data, size);
    {
        auto world = freshWorld();
        // A scene that loads is played: its numbers become loops, allocations and motion.
        if (world->openScene("Fuzzed")) world->runFrames(20);
    }
    {
        auto world = freshWorld();
        if (engine::SceneObject* root = world->findTemplate("Fuzzed")) {
            world->instantiate(*root);
            world->runFrames(5);
        }
    }
    return 0;
}
