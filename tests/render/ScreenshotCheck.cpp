// Reads the render test's screenshots back: each must show a picture (not one flat colour)
// and no two may be the same picture.
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads the pictures named on the command line into tightly packed RGB, measures each one alone,
// then compares every pair. Both measures treat two pixels as different when their channel
// differences add up to more than 24, so slight noise does not count. A blank or repeated picture
// only marks the run as failed, so the remaining ones are still reported, while an unreadable one
// ends it at once.
struct Picture {
    std::string path;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool load(const std::string& path, Picture& p) {
    int channels = 0;
    // Asking for three channels gives grey and transparent files the same layout, which the pixel
    // loops rely on.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) {
        std::fprintf(stderr, "%s: not a readable PNG (%s)\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    p.path = path;
    // Widening before the multiplication keeps the byte count out of int range limits. The copy
    // must come before the decoder's buffer is freed.
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    stbi_image_free(data);
    return true;
}

// Ranges from 0 to 765; (10, 20, 30) against (20, 30, 40) gives 30.
int distance(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The share of pixels that stand apart from the picture's most common colour.
double shareOffCommonColour(const Picture& p, std::size_t& colours) {
    std::map<unsigned, std::size_t> counts;
    const std::size_t n = p.rgb.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* c = &p.rgb[i * 3];
        // Packs a colour into one key: (255, 128, 0) becomes 0xFF8000.
        ++counts[(static_cast<unsigned>(c[0]) << 16) | (static_cast<unsigned>(c[1]) << 8) | c[2]];
    }
    colours = counts.size();
    unsigned common = 0;
    std::size_t best = 0;
    for (const auto& [colour, count] : counts)
        if (count > best) {
            // On a tie the lowest packed colour wins, because the map is ordered and only a larger
            // count replaces the best.
            best = count;
            common = colour;
        }
    const unsigned char ref[3] = {static_cast<unsigned char>(common >> 16),
                                  static_cast<unsigned char>(common >> 8),
                                  static_cast<unsigned char>(common)};
    std::size_t off = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (distance(&p.rgb[i * 3], ref) > 24) ++off;
    return n ? static_cast<double>(off) / static_cast<double>(n) : 0.0;
}

double shareDifferent(const Picture& a, const Picture& b) {
    // Besides counting as wholly different, unequal sizes must leave here because the loop indexes
    // both pictures by the first one's pixel count.
    if (a.width != b.width || a.height != b.height) return 1.0;
    const std::size_t n = a.rgb.size() / 3;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (distance(&a.rgb[i * 3], &b.rgb[i * 3]) > 24) ++differ;
    return n ? static_cast<double>(differ) / static_cast<double>(n) : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: farmstead_screenshot_check PICTURE.png...\n");
        return 2;
    }
    std::vector<Picture> pictures(static_cast<std::size_t>(argc - 1));
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        Picture& p = pictures[static_cast<std::size_t>(i - 1)];
        if (!load(argv[i], p)) return 1;
        std::size_t colours = 0;
        const double off = shareOffCommonColour(p, colours);
        std::printf("%s: %dx%d, %zu colours, %.1f%% of pixels away from the most common colour\n",
                    p.path.c_str(), p.width, p.height, colours, off * 100.0);
        // Any one of these is enough to fail. A 100 by 100 picture needs at least 100 pixels off
        // the common colour.
        if (p.width < 64 || p.height < 64 || off < 0.01 || colours < 16) {
            std::fprintf(stderr, "%s: looks like a blank frame\n", p.path.c_str());
            ok = false;
        }
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            const double d = shareDifferent(pictures[i], pictures[j]);
            std::printf("%s and %s: %.1f%% of pixels differ\n", pictures[i].path.c_str(),
                        pictures[j].path.c_str(), d * 100.0);
            if (d < 0.01) {
                std::fprintf(stderr, "%s and %s show the same picture\n", pictures[i].path.c_str(),
                             pictures[j].path.c_str());
                ok = false;
            }
        }
    return ok ? 0 : 1;
}
