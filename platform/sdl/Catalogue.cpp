// The catalogue is content: every number is checked to be finite and within a sane range,
// every name and field known, every count bounded, so no catalogue can crash or stall the
// window. The first fault ends the reading with one message naming the file.
#include "platform/sdl/Catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {

using engine::Color;
using engine::vec2;
using engine::vec3;
using engine::vec4;
using json = nlohmann::json;

namespace {

// Deeper than any catalogue needs, far shallower than a stack can take.
constexpr std::size_t kMaxDepth = 32;
// Four megabytes. load() compares it with the size on disk before reading, and shifts it back by
// 20 bits to print the 4 in its message.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr std::size_t kMaxSprites = 1024;
// Counted in table entries, not ops: an op takes four, so 262144 entries hold 65536 shapes and
// paints over all sprites. Checked as each sprite is finished.
constexpr std::size_t kMaxTexels = 1u << 18;
constexpr std::size_t kMaxLayerOps = 512; // shapes and paints of one sprite
constexpr std::size_t kMaxListed = 1024;  // poses, state names, clip looks, sounds, parts, notes
// Bounds the cost of one tone, since its work is counted as its length times its partials.
constexpr std::size_t kMaxPartials = 16;
constexpr double kMaxSoundSeconds = 60.0;
// Seconds of tone times partials one sound may ask for, and all sounds together: the window
// makes every sound as it opens, so this bounds how long that takes.
constexpr double kMaxSoundWork = 2000.0;
// Room for three sounds at the single-sound limit. The total runs on through the whole sound list,
// so the message names the sound that went over it.
constexpr double kMaxAllSoundWork = 6000.0;

// Carries a message from deep in the reading up to read(), which puts the file name in front. It
// does not derive from std::exception, so it needs a catch clause of its own.
struct Fault {
    std::string what;
};

// Being noreturn lets callers such as easeOf() end on it without a return value, and lets code
// after a check rely on what was checked. An empty `where` stands for the top object of a file,
// which has no place to name.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Fault{where.empty() ? what : where + ": " + what};
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Turns the text of one file into a document. Any failure leaves as a Fault; the last argument to
// the library makes it skip comments, so catalogue files may contain them.
json parse(const std::string& text) {
    // The parser keeps its own stack, but a document nested without end would still cost
    // memory and time in every walk over it: refuse it at the depth no catalogue reaches.
    json::parser_callback_t depthCheck = [](int depth, json::parse_event_t, json&) {
        // The exception leaves the parser at once, so the rest of a deeply nested text is not
        // read. It passes the catch below, which takes the library's own exceptions and not a
        // Fault.
        if (static_cast<std::size_t>(depth) > kMaxDepth)
            throw Fault{"nested deeper than " + std::to_string(kMaxDepth) + " levels"};
        // Keeps the value; false would make the parser drop it from the document without a word.
        return true;
    };
    try {
        return json::parse(text, depthCheck, true, true);
    } catch (const json::exception& e) {
        std::string what = e.what();
        // The library starts its messages with a tag such as "[json.exception.parse_error.101] ".
        // Cutting after the first "] " leaves the part that tells an author where the mistake is.
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        throw Fault{"not valid JSON (" + what + ")"};
    }
}

// Reads fields of one object, naming where it is in every message, and refuses fields it
// was not asked about (a misspelt field would otherwise be silently ignored).
class Fields {
public:
    // Keeps a reference to the object, not a copy, so the document must outlive the reader. The
    // type check here is what lets the other methods look up keys freely.
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail(where_, "must be an object");
    }
    ~Fields() = default;
    // A copy would keep its own list of seen fields, and done() on one would then refuse fields
    // read through the other.
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    const std::string& where() const { return where_; }
    // Asking is enough to make a field known, whether or not it is there. A caller that asks for a
    // field and then ignores its value therefore hides it from done(), so ask just for fields that
    // have a meaning in that place.
    bool has(const std::string& key) {
        seen_.insert(key);
        return j_.contains(key);
    }
    // For required fields: absence ends the reading. The reference points into the document and
    // lives as long as it does.
    const json& at(const std::string& key) {
        seen_.insert(key);
        if (!j_.contains(key)) fail(where_, "needs " + quoted(key));
        return j_.at(key);
    }
    // The optional form: the fallback is returned as it is, without a range check. Mind the
    // argument count, because dropping the fallback still compiles and picks the required form
    // below.
    double number(const std::string& key, double fallback, double lo, double hi) {
        if (!has(key)) return fallback;
        return checkedNumber(j_.at(key), where_ + ", " + quoted(key), lo, hi);
    }
    // The required form, with three arguments: number("length", 1e-3, 60) insists on the field,
    // and 1e-3 is its lower bound, not a fallback.
    double number(const std::string& key, double lo, double hi) {
        return checkedNumber(at(key), where_ + ", " + quoted(key), lo, hi);
    }
    bool flag(const std::string& key, bool fallback) {
        if (!has(key)) return fallback;
        if (!j_.at(key).is_boolean()) fail(where_ + ", " + quoted(key), "must be true or false");
        return j_.at(key).get<bool>();
    }
    std::string text(const std::string& key, const std::string& fallback) {
        if (!has(key)) return fallback;
        return checkedText(j_.at(key), where_ + ", " + quoted(key));
    }
    std::string text(const std::string& key) { return checkedText(at(key), where_ + ", " + quoted(key)); }
    // Every field the caller did not read is a mistake.
    void done() const {
        // Call this after the last read, including reads that depend on other fields; a field
        // asked for later would be reported as unknown.
        for (const auto& [key, value] : j_.items())
            if (!seen_.count(key)) fail(where_, "unknown field " + quoted(key));
    }

    // Both bounds are allowed values. It is static so that list elements, which have no key of
    // their own, go through the same check as fields.
    static double checkedNumber(const json& v, const std::string& where, double lo, double hi) {
        if (!v.is_number()) fail(where, "must be a number");
        const double d = v.get<double>();
        // The finite test has to be there beside the range: a NaN compares false with both bounds
        // and would slip through them.
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream range;
            // A stream prints a bound of 64 as "64", where std::to_string would give "64.000000".
            range << "must be a number from " << lo << " to " << hi;
            fail(where, range.str());
        }
        return d;
    }
    static std::string checkedText(const json& v, const std::string& where) {
        if (!v.is_string()) fail(where, "must be text");
        return v.get<std::string>();
    }

private:
    const json& j_;
    std::string where_;
    std::set<std::string> seen_;
};

// Returns its argument, so a field can be fetched, checked and bound in one line. An empty list
// passes; callers that need an entry test for it themselves.
const json& list(const json& j, const std::string& where, std::size_t most = kMaxListed) {
    if (!j.is_array()) fail(where, "must be a list");
    if (j.size() > most) fail(where, "lists more than " + std::to_string(most) + " entries");
    return j;
}

// Both numbers share one range. The default of -64 to 64 suits positions and sizes; callers with
// pixel offsets or shares pass their own.
vec2 pair(const json& j, const std::string& where, double lo = -64.0, double hi = 64.0) {
    if (!j.is_array() || j.size() != 2) fail(where, "must be a pair of numbers");
    return {static_cast<float>(Fields::checkedNumber(j[0], where, lo, hi)),
            static_cast<float>(Fields::checkedNumber(j[1], where, lo, hi))};
}

// Channels may go up to 4, so a colour can be brighter than white.
vec3 rgb(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(where, "must be a colour of three numbers");
    vec3 c;
    for (int i = 0; i < 3; ++i) c[i] = static_cast<float>(Fields::checkedNumber(j[i], where, 0.0, 4.0));
    return c;
}

// The layer op codes the interface shader decodes.
enum ShapeKind {
    // Paints and shapes share one table and one code number, whose low three bits hold the kind.
    // Nought marks a paint, and 7 is the largest kind that fits.
    kPaint = 0,
    kBox = 1,
    kCircle = 2,
    kEllipse = 3,
    kSegment = 4,
    kTriangle = 5,
    kGear = 6,
    kHalfPlane = 7
};
// Sits in bits 3 and 4 of a shape's code, so four values are the most it can take.
enum Combine { kSet = 0, kUnion = 1, kCut = 2, kClip = 3 };
// Takes the same bits 3 and 4 in a paint's code; the kind in the low bits tells which meaning
// applies.
enum PaintMode { kFill = 1, kShadow = 2 };
enum Gradient { kNoGradient = 0, kAlongBox = 1, kAlongPicture = 2 };

// One op as the table stores it. The first entry starts with the code, and slots an op does not
// fill stay nought.
struct Texels {
    vec4 t[4]{vec4(0), vec4(0), vec4(0), vec4(0)};
};

// Packs one shape into four table entries. `first` tells whether it opens its layer, in which case
// there is nothing before it to combine with.
Texels shapeOp(const json& j, const std::string& where, bool first) {
    Fields f(j, where);
    // Must stay in the order of ShapeKind from kBox on, because the kind is worked out as the
    // index plus one: "ellipse" at index 2 gives 3, kEllipse.
    static const char* kinds[] = {"box", "circle", "ellipse", "segment", "triangle", "gear", "halfplane"};
    int kind = 0;
    // All seven names are asked for even after a match. That catches a second shape here with a
    // clear message, and marks the names as known for done().
    for (int k = 0; k < 7; ++k)
        if (f.has(kinds[k])) {
            if (kind) fail(where, "names two shapes");
            kind = k + 1;
        }
    if (!kind)
        fail(where,
             "needs one shape: \"box\", \"circle\", \"ellipse\", \"segment\", \"triangle\", \"gear\" or "
             "\"halfplane\"");
    // A later shape joins the ones before it unless told otherwise; the first one starts the layer
    // afresh.
    int combine = first ? kSet : kUnion;
    if (f.has("combine")) {
        const std::string c = f.text("combine");
        if (first) fail(where, "the first shape of a layer has nothing to combine with");
        if (c == "union")
            combine = kUnion;
        else if (c == "cut")
            combine = kCut;
        else if (c == "clip")
            combine = kClip;
        else
            fail(where + ", \"combine\"", "must be \"union\", \"cut\" or \"clip\", not " + quoted(c));
    }
    const bool mirror = f.flag("mirror", false);
    // Box, circle, ellipse, gear and half plane store this point; segment and triangle have no
    // slot for it and add it to their corners instead.
    const vec2 at = f.has("at") ? pair(f.at("at"), where + ", \"at\"") : vec2(0);
    const vec2 shiftPx =
        f.has("shiftPx") ? pair(f.at("shiftPx"), where + ", \"shiftPx\"", -4096, 4096) : vec2(0);
    // Travels in the last slot of the first entry, next to the ring sizes, while shiftPx goes in
    // the last two slots of the third entry for each kind of shape.
    const float shiftMargin = static_cast<float>(f.number("shiftMargin", 0.0, -8.0, 8.0));
    const float ring = static_cast<float>(f.number("ring", 0.0, 0.0, 64.0));
    const float ringPx = static_cast<float>(f.number("ringPx", 0.0, 0.0, 4096.0));
    // In radians, as it goes straight into sine and cosine. Box and ellipse are the kinds that
    // store it.
    const float turn = static_cast<float>(f.number("turn", 0.0, -64.0, 64.0));
    int spanX = 0, spanY = 0;
    Texels op;
    const std::string key = kinds[kind - 1];
    const std::string shapeWhere = where + ", " + quoted(key);
    // Each kind lays out entries 1 to 3 in its own way, and the shader has to read them in the
    // same way. Change a slot here and the shader must change with it.
    switch (kind) {
    case kBox: {
        const vec2 half = pair(f.at("box"), shapeWhere);
        const std::string span = f.text("span", "");
        // "both" passes this test and the next, setting two flags; a word that sets neither is
        // refused.
        if (span == "both" || span == "width") spanX = 1;
        if (span == "both" || span == "height") spanY = 1;
        if (!span.empty() && !spanX && !spanY)
            fail(where + ", \"span\"", "must be \"both\", \"width\" or \"height\", not " + quoted(span));
        const float inset = static_cast<float>(f.number("insetPx", 0.0, -4096.0, 4096.0));
        const float radius = static_cast<float>(f.number("radius", 0.0, 0.0, 64.0));
        // The default is the top of the allowed range, so leaving the field out gives the loosest
        // cap that can be written.
        const float radiusMax = static_cast<float>(f.number("radiusMaxPx", 1e6, 0.0, 1e6));
        const float radiusPx = static_cast<float>(f.number("radiusPx", 0.0, -4096.0, 4096.0));
        op.t[1] = vec4(at, half);
        // The turn goes as its sine and cosine: the shader need not work them out per pixel.
        op.t[2] = vec4(-inset, std::sin(turn), shiftPx);
        // The cosine is here while the sine sits in the entry above, as the box leaves no two
        // neighbouring slots free.
        op.t[3] = vec4(radius, radiusMax, radiusPx, std::cos(turn));
        break;
    }
    case kCircle:
        op.t[1] = vec4(at, 0, 0);
        op.t[2] = vec4(0, 0, shiftPx);
        op.t[3] =
            vec4(static_cast<float>(Fields::checkedNumber(f.at("circle"), shapeWhere, 0.0, 64.0)), 0, 0, 0);
        break;
    case kEllipse: {
        // The lower bound keeps both radii above nought, unlike a circle's radius, which may be
        // nought.
        const vec2 radii = pair(f.at("ellipse"), shapeWhere, 1e-3, 64.0);
        const float taper = static_cast<float>(f.number("taper", 0.0, -4.0, 4.0));
        op.t[1] = vec4(at, radii);
        op.t[2] = vec4(0, 0, shiftPx);
        // Here cosine and sine lie side by side, cosine first, which differs from the box.
        op.t[3] = vec4(std::cos(turn), std::sin(turn), taper, 0);
        break;
    }
    case kSegment: {
        const json& ends = f.at("segment");
        if (!ends.is_array() || ends.size() != 2) fail(shapeWhere, "must be two points");
        // The two ends fill the whole entry, so `at` is added now. With "at" [1, 0] the segment
        // [[0, 0], [2, 0]] is stored as (1, 0) and (3, 0).
        const vec2 a = pair(ends[0], shapeWhere) + at, b = pair(ends[1], shapeWhere) + at;
        op.t[1] = vec4(a, b);
        op.t[2] = vec4(0, 0, shiftPx);
        // Required here, though a box may leave its radius out.
        op.t[3] = vec4(static_cast<float>(f.number("radius", 0.0, 64.0)), 0, 0, 0);
        break;
    }
    case kTriangle: {
        const json& corners = f.at("triangle");
        if (!corners.is_array() || corners.size() != 3) fail(shapeWhere, "must be three points");
        const vec2 a = pair(corners[0], shapeWhere) + at, b = pair(corners[1], shapeWhere) + at;
        const vec2 c = pair(corners[2], shapeWhere) + at;
        op.t[1] = vec4(a, b);
        // The third corner takes the slots other kinds leave for their own use, and shiftPx keeps
        // its usual place in the last two.
        op.t[2] = vec4(c, shiftPx);
        break;
    }
    case kGear: {
        const float radius = static_cast<float>(Fields::checkedNumber(f.at("gear"), shapeWhere, 0.0, 64.0));
        const float teeth = static_cast<float>(f.number("teeth", 1.0, 64.0));
        const float depth = static_cast<float>(f.number("depth", 0.0, 64.0));
        op.t[1] = vec4(at, 0, 0);
        op.t[2] = vec4(0, 0, shiftPx);
        // The teeth are rounded to a whole number, so 7.6 becomes 8. The lower bound of 1 on the
        // field keeps the count from reaching nought.
        op.t[3] = vec4(radius, std::round(teeth), depth, 0);
        break;
    }
    case kHalfPlane: {
        const vec2 n = pair(f.at("halfplane"), shapeWhere);
        // Must come before normalize(), which would divide by a length of nought. The stored
        // direction has length 1: [0, 2] becomes (0, 1).
        if (glm::length(n) < 1e-3f) fail(shapeWhere, "must be a direction, not nought");
        op.t[1] = vec4(at, glm::normalize(n));
        op.t[2] = vec4(0, 0, shiftPx);
        break;
    }
    default:
        break;
    }
    // Comes after the switch because each kind asks for its own fields there. "teeth" on a circle
    // is thus an unknown field, not a silent extra.
    f.done();
    // Bits 0 to 2 kind, 3 and 4 combine, 5 mirror, 6 and 7 span. A mirrored gear that cuts is 6 +
    // 16 + 32 = 54; a first box spanning both ways is 1 + 64 + 128 = 193. The largest code is 255,
    // which a float holds exactly.
    const int code = kind | (combine << 3) | (mirror ? 1 << 5 : 0) | (spanX << 6) | (spanY << 7);
    op.t[0] = vec4(static_cast<float>(code), ring, ringPx, shiftMargin);
    return op;
}

// Packs one paint into four entries: code, alpha and growth; the tinted colour with the gradient's
// start; the fixed colour with its end; the top colour. Outlines come through here too, as a paint
// made up by sprite().
Texels paintOp(const json& j, const std::string& where) {
    Fields f(j, where);
    Texels op;
    const bool shadow = f.has("shadow");
    const float alpha = static_cast<float>(f.number("alpha", 1.0, 0.0, 1.0));
    vec3 mul(0), add(0), top(0);
    const bool tinted = f.has("color"), fixed = f.has("fixed");
    // Equal flags mean both fields were given or neither, and both cases are refused.
    if (tinted == fixed) fail(where, "needs one of \"color\" (tinted by the image) or \"fixed\" (as it is)");
    if (tinted)
        mul = rgb(f.at("color"), where + ", \"color\"");
    else
        add = rgb(f.at("fixed"), where + ", \"fixed\"");
    const float whiten = static_cast<float>(f.number("whiten", 0.0, 0.0, 1.0));
    // Blends the colour towards white, split over the two parts. With "whiten" 0.25 a tinted (0.8,
    // 0.4, 0) becomes a multiplier of (0.6, 0.3, 0) plus a fixed 0.25 in each channel, so the
    // white share is not tinted.
    if (whiten > 0.0f) {
        mul *= 1.0f - whiten;
        add = add * (1.0f - whiten) + vec3(whiten);
    }
    int mode = kFill, gradient = kNoGradient, smooth = 0;
    float from = 0, to = 1, grow = 0, growPx = 0;
    // A shadow's blur uses the same two slots as a fill's growth, and the mode in the code tells
    // them apart. "grow" is not asked for on a shadow, so writing it there is an unknown field.
    if (shadow) {
        mode = kShadow;
        grow = static_cast<float>(Fields::checkedNumber(f.at("shadow"), where + ", \"shadow\"", 0.0, 8.0));
        growPx = static_cast<float>(f.number("blurPx", 0.0, 0.0, 4096.0));
        // Either measure will do: "shadow" 0 with "blurPx" 4 passes, both at nought does not.
        if (grow <= 0.0f && growPx <= 0.0f) fail(where, "a shadow needs some blur");
    } else {
        grow = static_cast<float>(f.number("grow", 0.0, -64.0, 64.0));
        growPx = static_cast<float>(f.number("growPx", 0.0, -4096.0, 4096.0));
    }
    // The gradient is asked for just when there is a top colour, so a "gradient" without "top" is
    // refused by done() below.
    if (f.has("top")) {
        top = rgb(f.at("top"), where + ", \"top\"");
        if (!tinted) fail(where, "a \"top\" colour blends from a tinted \"color\"");
        Fields g(f.at("gradient"), where + ", \"gradient\"");
        const std::string along = g.text("along");
        if (along == "box") {
            gradient = kAlongBox;
        } else if (along == "picture") {
            gradient = kAlongPicture;
            // Along the picture the range runs from -1 to 1 by default, along the box from 0 to 1.
            // The value set here is the fallback for the read of "from" below.
            from = -1;
        } else {
            fail(g.where() + ", \"along\"", "must be \"box\" or \"picture\", not " + quoted(along));
        }
        from = static_cast<float>(g.number("from", from, -64.0, 64.0));
        to = static_cast<float>(g.number("to", to, -64.0, 64.0));
        // A range may run backwards, from 1 to 0 for instance, but it may not have nearly no
        // length.
        if (std::abs(to - from) < 1e-4f) fail(g.where(), "\"from\" and \"to\" must differ");
        smooth = g.flag("smooth", false) ? 1 : 0;
        g.done();
    }
    const bool byHighlight = f.flag("byHighlight", false);
    f.done();
    // Bits 3 and 4 mode, 5 highlight, 6 and 7 gradient, 8 smooth. A fill with a smooth gradient
    // along the picture is 8 + 128 + 256 = 392.
    const int code = kPaint | (mode << 3) | (byHighlight ? 1 << 5 : 0) | (gradient << 6) | (smooth << 8);
    op.t[0] = vec4(static_cast<float>(code), alpha, grow, growPx);
    op.t[1] = vec4(mul, from);
    op.t[2] = vec4(add, to);
    op.t[3] = vec4(top, 0);
    return op;
}

ClipLook::Ease easeOf(const std::string& name, const std::string& where) {
    if (name == "linear") return ClipLook::Ease::Linear;
    if (name == "smooth") return ClipLook::Ease::Smooth;
    if (name == "back") return ClipLook::Ease::Back;
    fail(where, "must be \"linear\", \"smooth\" or \"back\", not " + quoted(name));
}

// Reads one moving value of a pose or of a named part. A missing channel gives a default
// PoseChannel, so poses list just what moves.
PoseChannel channelOf(Fields& pose, const std::string& key) {
    PoseChannel c;
    if (!pose.has(key)) return c;
    Fields f(pose.at(key), pose.where() + ", " + quoted(key));
    c.base = static_cast<float>(f.number("base", 0.0, -360.0, 360.0));
    c.amplitude = static_cast<float>(f.number("amplitude", 0.0, -360.0, 360.0));
    // A channel with an amplitude has to say how it moves: the fallback is then a word the chain
    // below refuses. Without an amplitude the wave may be left out, leaving a constant at `base`.
    const std::string wave = f.text("wave", c.amplitude != 0.0f ? "" : "none");
    if (wave == "sin")
        c.wave = PoseChannel::Wave::Sin;
    else if (wave == "abs-sin")
        c.wave = PoseChannel::Wave::AbsSin;
    else if (wave == "arc")
        c.wave = PoseChannel::Wave::Arc;
    else if (wave != "none")
        fail(f.where() + ", \"wave\"", "must be \"sin\", \"abs-sin\" or \"arc\", not " + quoted(wave));
    c.rate = static_cast<float>(f.number("rate", 0.0, 0.0, 1000.0));
    // At rate 0 every wave stays at its value for time 0, so the amplitude would do nothing.
    if (c.wave != PoseChannel::Wave::None && c.rate <= 0.0f)
        fail(f.where(), "a wave needs a \"rate\" above 0");
    f.done();
    return c;
}

// Returns the starting pitch in hertz and puts the end pitch in `to`. `glides` tells the caller
// whether a pair was given, since a pair may hold two equal pitches.
double pitchOf(Fields& f, bool& glides, double& to) {
    const bool hz = f.has("hz"), note = f.has("note");
    if (hz == note) fail(f.where(), "needs one of \"hz\" or \"note\"");
    const json& v = f.at(hz ? "hz" : "note");
    const std::string where = f.where() + ", " + quoted(hz ? "hz" : "note");
    // Notes count semitones, with 69 at 440 Hz and twelve to a doubling: 81 gives 880 Hz and 57
    // gives 220 Hz.
    auto value = [&](const json& x) {
        if (hz) return Fields::checkedNumber(x, where, 0.0, 24000.0);
        return 440.0 * std::pow(2.0, (Fields::checkedNumber(x, where, 0.0, 135.0) - 69) / 12.0);
    };
    if (v.is_array()) {
        if (v.size() != 2) fail(where, "must be one pitch or a pair to glide between");
        glides = true;
        to = value(v[1]);
        return value(v[0]);
    }
    // A single pitch is its own end, so `from` and `to` match and there is nothing to glide over.
    glides = false;
    to = value(v);
    return to;
}

// A tone's timbre and timing; in a "notes" part the pitch comes from the note list instead.
ToneRecipe toneOf(const json& j, const std::string& where, bool pitched, double soundLength) {
    Fields f(j, where);
    ToneRecipe t;
    // Asked for just when the tone stands alone. In a "notes" part the start comes from the step,
    // and an "at", "hz" or "note" in the tone is refused as unknown.
    t.at = pitched ? f.number("at", 0.0, 0.0, soundLength) : 0.0;
    t.length = f.number("length", 1e-3, kMaxSoundSeconds);
    if (pitched) {
        bool glides = false;
        t.from = pitchOf(f, glides, t.to);
        t.glide = f.number("glide", 0.0, 0.0, kMaxSoundSeconds);
        // A glide time with a single pitch is accepted; it is the pair without a time that cannot
        // be carried out.
        if (glides && t.glide <= 0.0) fail(where, "a pitch pair needs a \"glide\" above 0");
    }
    t.level = f.number("level", 0.0, 16.0);
    t.attack = f.number("attack", 0.0, 0.0, kMaxSoundSeconds);
    t.decay = f.number("decay", 1e-4, 1e6);
    if (f.has("partials")) {
        const std::string pw = where + ", \"partials\"";
        const json& ps = list(f.at("partials"), pw, kMaxPartials);
        if (ps.empty()) fail(pw, "needs at least one [multiple, level] pair");
        // Listed partials replace what the recipe starts with. When the field is missing, that
        // starting set stays.
        t.partials.clear();
        for (const json& p : ps) {
            // Kept in double precision, as the synthesiser works.
            if (!p.is_array() || p.size() != 2) fail(pw, "must be [multiple, level] pairs");
            t.partials.emplace_back(Fields::checkedNumber(p[0], pw, 0.0, 64.0),
                                    Fields::checkedNumber(p[1], pw, 0.0, 64.0));
        }
    }
    f.done();
    return t;
}

// `timed` is false for a repeated noise, whose start times sound() works out from the step; "at"
// is then an unknown field.
NoiseRecipe noiseOf(const json& j, const std::string& where, bool timed, double soundLength) {
    Fields f(j, where);
    NoiseRecipe n;
    n.at = timed ? f.number("at", 0.0, 0.0, soundLength) : 0.0;
    n.length = f.number("length", 1e-3, kMaxSoundSeconds);
    n.from = f.number("from", 0.0, 24000.0);
    n.to = f.number("to", 0.0, 24000.0);
    n.level = f.number("level", 0.0, 16.0);
    n.rise = f.number("rise", 1e-4, kMaxSoundSeconds);
    // The rise has to end before the noise does, so some of the length is left after it.
    if (n.rise >= n.length) fail(where, "\"rise\" must be shorter than \"length\"");
    // The upper bound is the largest 32-bit number, so the conversion cannot overflow. A fraction
    // is dropped.
    n.seed = static_cast<std::uint32_t>(f.number("seed", 1.0, 0.0, 4294967295.0));
    f.done();
    return n;
}

} // namespace

// The value of one channel at a moment: the base plus the amplitude times a wave. Without a wave
// the result is the base alone.
float PoseChannel::at(float seconds) const {
    float w = 0.0f;
    switch (wave) {
    case Wave::None:
        break;
    case Wave::Sin:
        w = std::sin(seconds * rate);
        break;
    case Wave::AbsSin:
        w = std::abs(std::sin(seconds * rate));
        break;
    // A single rise and fall that does not repeat. At rate 2 it peaks after 0.25 s and ends after
    // 0.5 s, and from then on the clamp holds the value at the base. The peak of k * (1 - k) is
    // 0.25, so an amplitude of 4 lifts by 1.
    case Wave::Arc: {
        const float k = std::min(seconds * rate, 1.0f);
        w = k * (1.0f - k);
        break;
    }
    }
    return base + amplitude * w;
}

// Writes straight into the catalogue's own fields, one public method for each file. A Fault may
// leave the catalogue half filled; read() then throws it away, so nothing here has to undo its
// work.
class CatalogueReader {
public:
    explicit CatalogueReader(Catalogue& c) : c_(c) {}

    void sprites(const json& doc) {
        Fields top(doc, "");
        const json& all = top.at("sprites");
        if (!all.is_object()) fail("\"sprites\"", "must be an object of named sprites");
        if (all.size() > kMaxSprites)
            fail("\"sprites\"", "more than " + std::to_string(kMaxSprites) + " sprites");
        // The sprites come before all else in this method, as the fallback, the joystick and the
        // clips look up sprite names through known().
        for (const auto& [name, body] : all.items()) sprite(name, body);
        const std::string fallback = top.text("fallback");
        // Keeps the recipe itself rather than its name, so a lookup that misses has something to
        // return at once.
        c_.fallback_ = known(fallback, "\"fallback\"");
        if (top.has("joystick")) {
            Fields j(top.at("joystick"), "\"joystick\"");
            c_.joystickBase_ = j.text("base");
            c_.joystickKnob_ = j.text("knob");
            // Called for its check alone: the names are kept as text, and a wrong one is reported
            // now rather than when the stick is drawn.
            known(c_.joystickBase_, "\"joystick\", \"base\"");
            known(c_.joystickKnob_, "\"joystick\", \"knob\"");
            j.done();
        }
        if (top.has("clips")) {
            // Entries keep the order of the file, which matters because clipLook() takes the first
            // that matches. The same holds for poses and pose().
            const json& looks = list(top.at("clips"), "\"clips\"");
            for (std::size_t i = 0; i < looks.size(); ++i)
                clip(looks[i], "\"clips\" entry " + std::to_string(i + 1));
        }
        top.done();
    }

    // Reads the list of poses, each with its state prefixes, an optional scale, four channels for
    // the whole figure and three for each named part.
    void poses(const json& doc) {
        Fields top(doc, "");
        const json& all = list(top.at("poses"), "\"poses\"");
        for (std::size_t i = 0; i < all.size(); ++i) {
            Fields f(all[i], "pose " + std::to_string(i + 1));
            PoseRecipe p;
            const json& states = list(f.at("states"), f.where() + ", \"states\"");
            if (states.empty()) fail(f.where(), "names no states");
            for (const json& s : states) {
                p.states.push_back(Fields::checkedText(s, f.where() + ", \"states\""));
                // pose() compares by prefix, and a prefix of no length would hide the poses listed
                // after this one.
                if (p.states.back().empty()) fail(f.where(), "an empty state name matches every state");
            }
            if (f.has("scaleBy")) {
                Fields s(f.at("scaleBy"), f.where() + ", \"scaleBy\"");
                p.scaleFloat = s.text("float");
                p.scaleDefault = static_cast<float>(s.number("default", 1.0, 0.0, 1.0));
                s.done();
            }
            p.lift = channelOf(f, "lift");
            p.pitch = channelOf(f, "pitch");
            p.roll = channelOf(f, "roll");
            p.stretch = channelOf(f, "stretch");
            // Parts have lift, pitch and roll but no stretch, and part.done() refuses a "stretch"
            // written there.
            if (f.has("parts")) {
                const json& parts = f.at("parts");
                const std::string where = f.where() + ", \"parts\"";
                if (!parts.is_object()) fail(where, "must be an object of named parts");
                if (parts.size() > kMaxListed)
                    fail(where, "more than " + std::to_string(kMaxListed) + " parts");
                for (const auto& [name, body] : parts.items()) {
                    if (name.empty()) fail(where, "a part needs a name");
                    Fields part(body, where + ", " + quoted(name));
                    p.parts.push_back(
                        {name, channelOf(part, "lift"), channelOf(part, "pitch"), channelOf(part, "roll")});
                    part.done();
                }
            }
            f.done();
            c_.poses_.push_back(std::move(p));
        }
        top.done();
    }

    void sounds(const json& doc) {
        Fields top(doc, "");
        const json& all = top.at("sounds");
        if (!all.is_object()) fail("\"sounds\"", "must be an object of named sounds");
        if (all.size() > kMaxListed)
            fail("\"sounds\"", "more than " + std::to_string(kMaxListed) + " sounds");
        double allWork = 0.0;
        for (const auto& [name, body] : all.items()) {
            const std::string where = "sound " + quoted(name);
            SoundRecipe s = sound(body, where);
            double work = 0.0;
            // The cost of a sound: a 2 s tone with 5 partials counts 10, and a 1 s noise counts 2.
            // Notes and repeats are already spread into separate parts by sound(), so each one is
            // counted.
            for (const SoundRecipe::Part& p : s.parts)
                work +=
                    p.noise ? p.hiss.length * 2 : p.tone.length * static_cast<double>(p.tone.partials.size());
            if (work > kMaxSoundWork) fail(where, "asks for more tones than the window can make as it opens");
            allWork += work;
            if (allWork > kMaxAllSoundWork)
                fail(where, "the sounds together ask for more than the window can make");
            c_.sounds_.emplace(name, std::move(s));
        }
        top.done();
    }

    void window(const json& doc) {
        Fields top(doc, "");
        c_.title_ = top.text("title");
        c_.ringFill_ = top.text("ringFill");
        // The lower bound keeps the full value above nought.
        c_.ringFull_ = static_cast<float>(top.number("ringFull", 1.0, 1e-6, 1e9));
        top.done();
    }

private:
    // The returned reference points into the sprite map. Several callers ignore it and want just
    // the failure on an unknown name.
    const SpriteRecipe& known(const std::string& name, const std::string& where) {
        auto it = c_.sprites_.find(name);
        if (it == c_.sprites_.end())
            fail(where, "names the sprite " + quoted(name) + ", which is not in \"sprites\"");
        return it->second;
    }

    // Appends the four entries of an op in order. Sprites are written one after another, so the
    // ops of one sprite lie next to each other.
    void add(const Texels& op) {
        for (const vec4& t : op.t) c_.table_.push_back(t);
    }

    void sprite(const std::string& name, const json& body) {
        const std::string where = "sprite " + quoted(name);
        Fields f(body, where);
        SpriteRecipe r;
        r.softness = static_cast<float>(f.number("softness", 1.0, 0.1, 16.0));
        if (f.has("shadowMargin")) {
            const json& m = f.at("shadowMargin");
            const std::string mw = where + ", \"shadowMargin\"";
            if (!m.is_array() || m.size() != 3)
                fail(mw, "must be [share of the shorter side, least px, most px]");
            r.marginShare = static_cast<float>(Fields::checkedNumber(m[0], mw, 0.0, 0.5));
            r.marginMin = static_cast<float>(Fields::checkedNumber(m[1], mw, 0.0, 1024.0));
            // The least margin serves as the lower bound of the most, so [0.1, 8, 4] is refused.
            r.marginMax = static_cast<float>(Fields::checkedNumber(m[2], mw, r.marginMin, 1024.0));
        }
        const std::string fill = f.text("fill", "cut");
        if (fill == "stretch")
            r.stretch = true;
        else if (fill != "cut")
            fail(where + ", \"fill\"", "must be \"cut\" or \"stretch\", not " + quoted(fill));
        // Start and count are in table entries, not ops. A sprite of one shape and one paint that
        // follows three earlier ops gets first 12 and count 8.
        r.first = static_cast<int>(c_.table_.size());
        const json& layers = list(f.at("layers"), where + ", \"layers\"", kMaxLayerOps);
        std::size_t ops = 0;
        // Each layer goes into the table as its shapes, then its outline, then its paints; the
        // order of the ops is the order of these calls.
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const std::string lw = where + ", layer " + std::to_string(i + 1);
            Fields l(layers[i], lw);
            const json& shape = l.at("shape");
            if (shape.is_array()) {
                list(shape, lw + ", \"shape\"", kMaxLayerOps);
                if (shape.empty()) fail(lw, "has an empty \"shape\" list");
                // Just the first shape of the list starts the layer; the others carry a combine
                // rule that refers to the shapes before them.
                for (std::size_t k = 0; k < shape.size(); ++k)
                    add(shapeOp(shape[k], lw + ", shape " + std::to_string(k + 1), k == 0));
                ops += shape.size();
            } else {
                add(shapeOp(shape, lw + ", \"shape\"", true));
                ++ops;
            }
            if (l.has("outline")) {
                Fields o(l.at("outline"), lw + ", \"outline\"");
                const double width = o.number("width", 0.0, 64.0);
                // An outline is a fill grown by its width. Building it as a paint object sends it
                // through paintOp(), which also checks that exactly one of "color" and "fixed" is
                // there.
                json paint = json::object();
                if (o.has("color")) paint["color"] = o.at("color");
                if (o.has("fixed")) paint["fixed"] = o.at("fixed");
                paint["grow"] = width;
                o.done();
                add(paintOp(paint, lw + ", \"outline\""));
                ++ops;
            }
            const json& paint = l.at("paint");
            // An empty list of paints is accepted, unlike an empty list of shapes, so a layer may
            // consist of an outline alone.
            if (paint.is_array()) {
                list(paint, lw + ", \"paint\"", kMaxLayerOps);
                for (std::size_t k = 0; k < paint.size(); ++k)
                    add(paintOp(paint[k], lw + ", paint " + std::to_string(k + 1)));
                ops += paint.size();
            } else {
                add(paintOp(paint, lw + ", \"paint\""));
                ++ops;
            }
            l.done();
            // Tested after each layer, so a sprite over the limit stops there instead of reading
            // all its layers first.
            if (ops > kMaxLayerOps)
                fail(where, "has more than " + std::to_string(kMaxLayerOps) + " shapes and paints");
        }
        if (c_.table_.size() > kMaxTexels) fail(where, "the sprites together are too many layers");
        f.done();
        r.count = static_cast<int>(c_.table_.size()) - r.first;
        c_.sprites_.emplace(name, r);
    }

    void clip(const json& j, const std::string& where) {
        Fields f(j, where);
        ClipLook look;
        look.contains = f.text("contains");
        // clipLook() searches for this text inside the clip's name, so the text must have some
        // length to tell clips apart.
        if (look.contains.empty()) fail(where, "an empty \"contains\" matches every clip");
        if (f.has("scale")) {
            // The pair is the value at the start and at the end, not a width and height.
            // "highlight" below works the same way.
            const vec2 s = pair(f.at("scale"), where + ", \"scale\"", 0.0, 16.0);
            look.scaleFrom = s.x;
            look.scaleTo = s.y;
        }
        look.ease = easeOf(f.text("ease", "linear"), where + ", \"ease\"");
        if (f.has("highlight")) {
            const vec2 h = pair(f.at("highlight"), where + ", \"highlight\"", 0.0, 1.0);
            look.highlightFrom = h.x;
            look.highlightTo = h.y;
        }
        if (f.has("sweep")) {
            Fields s(f.at("sweep"), where + ", \"sweep\"");
            look.sweep = true;
            const std::string toward = s.text("toward");
            if (toward != "left" && toward != "right")
                fail(s.where() + ", \"toward\"", "must be \"left\" or \"right\", not " + quoted(toward));
            look.sweepToLeft = toward == "left";
            look.sweepBody = s.text("body");
            look.sweepPuff = s.text("puff");
            // Both sprites of a sweep must exist already, which is why sprites() reads the clips
            // after them.
            known(look.sweepBody, s.where() + ", \"body\"");
            known(look.sweepPuff, s.where() + ", \"puff\"");
            // The catalogue gives three channels and the alpha is set to 1. Without the field the
            // look keeps its own default colour.
            if (s.has("color")) look.sweepColor = Color(rgb(s.at("color"), s.where() + ", \"color\""), 1.0f);
            s.done();
        }
        f.done();
        c_.clips_.push_back(std::move(look));
    }

    // Reads one sound and spreads note lists and repeats into plain parts, each with its own start
    // time, so the recipe that comes out holds no loops to unroll.
    SoundRecipe sound(const json& body, const std::string& where) {
        Fields f(body, where);
        SoundRecipe s;
        s.length = f.number("length", 1e-3, kMaxSoundSeconds);
        s.peak = static_cast<float>(f.number("peak", 0.8, 0.0, 1.0));
        s.loop = f.flag("loop", false);
        const json& parts = list(f.at("parts"), where + ", \"parts\"");
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string pw = where + ", part " + std::to_string(i + 1);
            Fields p(parts[i], pw);
            const bool tone = p.has("tone"), noise = p.has("noise");
            if (tone == noise) fail(pw, "needs one of \"tone\" or \"noise\"");
            // Either word makes the part a sequence; which of the two is right depends on tone or
            // noise and is checked below.
            const bool sequence = p.has("notes") || p.has("count");
            if (!sequence) {
                SoundRecipe::Part part;
                part.noise = noise;
                if (tone)
                    part.tone = toneOf(p.at("tone"), pw + ", \"tone\"", true, s.length);
                else
                    part.hiss = noiseOf(p.at("noise"), pw + ", \"noise\"", true, s.length);
                s.parts.push_back(std::move(part));
                // Needed here because `continue` skips the check at the end of the loop. "start"
                // and "step" were not asked for on this path, so they are refused on a single
                // part.
                p.done();
                continue;
            }
            const double start = p.number("start", 0.0, 0.0, s.length);
            // Required for a sequence. A step of 0 is allowed and starts all entries together.
            const double step = p.number("step", 0.0, s.length);
            if (tone) {
                if (p.has("count")) fail(pw, "a tone part steps through its \"notes\"");
                // Read once and copied for each note, which then gets its own start and pitch.
                const ToneRecipe voice = toneOf(p.at("tone"), pw + ", \"tone\"", false, s.length);
                const json& notes = list(p.at("notes"), pw + ", \"notes\"");
                for (std::size_t n = 0; n < notes.size(); ++n) {
                    // A lone note is wrapped as a chord of one, so that one loop serves both. A
                    // chord may hold up to 16 notes.
                    const json chord = notes[n].is_array() ? notes[n] : json::array({notes[n]});
                    list(chord, pw + ", \"notes\"", 16);
                    for (const json& note : chord) {
                        const double m = Fields::checkedNumber(note, pw + ", \"notes\"", 0.0, 135.0);
                        // The rest adds no part, but `n` still moves on, so its time passes: in
                        // [60, 0, 64] with step 0.25 the last note starts 0.5 s after `start`.
                        if (m == 0.0) continue; // a rest
                        SoundRecipe::Part part;
                        part.tone = voice;
                        part.tone.at = start + step * static_cast<double>(n);
                        // Equal start and end pitch, so a note of a sequence holds its pitch even
                        // if the voice names a glide-free timbre.
                        part.tone.from = part.tone.to = 440.0 * std::pow(2.0, (m - 69) / 12.0);
                        s.parts.push_back(std::move(part));
                    }
                }
            } else {
                if (p.has("notes")) fail(pw, "a noise part repeats \"count\" times");
                const NoiseRecipe voice = noiseOf(p.at("noise"), pw + ", \"noise\"", false, s.length);
                // A fraction is dropped, so 2.9 repeats twice.
                const auto count = static_cast<std::size_t>(p.number("count", 0.0, kMaxListed));
                for (std::size_t n = 0; n < count; ++n) {
                    SoundRecipe::Part part;
                    part.noise = true;
                    part.hiss = voice;
                    part.hiss.at = start + step * static_cast<double>(n);
                    // Gives the repeats different seeds: seed 7 with count 3 uses 7, 8 and 9. Past
                    // the largest 32-bit number the sum wraps round to 0, which is well defined
                    // for an unsigned type.
                    part.hiss.seed = voice.seed + static_cast<std::uint32_t>(n);
                    s.parts.push_back(std::move(part));
                }
            }
            // At most 4096 parts in one sound. Tested after each listed part, as one list of
            // chords can add thousands by itself.
            if (s.parts.size() > kMaxListed * 4) fail(where, "has too many parts");
            p.done();
        }
        f.done();
        return s;
    }

    // A reference, so the catalogue must outlive the reader; read() declares it first for that
    // reason.
    Catalogue& c_;
};

namespace {

// These names are the keys of the text map as well as the file names on disk. A name added here
// also needs its own branch in read(), where the last branch takes whatever is left as the window
// file.
const char* const kFiles[] = {"Sprites.json", "Poses.json", "Sounds.json", "Window.json"};

// Returns a catalogue just when all four files were read without a fault. Otherwise `error` holds
// one message and the partly filled catalogue is dropped.
std::optional<Catalogue> read(const std::map<std::string, std::string>& texts, const std::string& folder,
                              std::string& error) {
    Catalogue c;
    CatalogueReader reader(c);
    for (const char* name : kFiles) {
        // Without a folder, as when fromTexts() calls, messages carry the bare file name.
        const std::string file = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
        auto it = texts.find(name);
        if (it == texts.end()) {
            error = file + ": the catalogue file cannot be read";
            return std::nullopt;
        }
        try {
            const json doc = parse(it->second);
            const std::string n = name;
            if (n == "Sprites.json")
                reader.sprites(doc);
            else if (n == "Poses.json")
                reader.poses(doc);
            else if (n == "Sounds.json")
                reader.sounds(doc);
            else
                reader.window(doc);
        } catch (const Fault& f) {
            error = file + ": " + f.what;
            return std::nullopt;
        } catch (const std::exception& e) {
            // Catches what is not a Fault, such as running out of memory or an error from the JSON
            // library outside parse(), so that it too is reported with the file's name.
            error = file + ": " + e.what();
            return std::nullopt;
        }
    }
    return c;
}

} // namespace

// Gathers the texts from disk and leaves the checking of their content to read(). A file that
// cannot be opened is left out of the map, which read() takes as missing.
std::optional<Catalogue> Catalogue::load(const std::filesystem::path& contentRoot, std::string& error) {
    const std::filesystem::path folder = contentRoot / "catalogue";
    std::map<std::string, std::string> texts;
    for (const char* name : kFiles) {
        const std::filesystem::path file = folder / name;
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) continue; // reported as unreadable, by name, below
        if (size > kMaxFileBytes) {
            error = file.string() + ": larger than a catalogue file can be (" +
                    std::to_string(kMaxFileBytes >> 20) + " MB)";
            return std::nullopt;
        }
        // Binary mode hands the bytes to the parser unchanged on every platform.
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream body;
        body << in.rdbuf();
        texts[name] = body.str();
    }
    return read(texts, folder.string(), error);
}

// The same reading without a disk. Keys are the bare file names, all four must be there, and other
// keys are ignored.
std::optional<Catalogue> Catalogue::fromTexts(const std::map<std::string, std::string>& files,
                                              std::string& error) {
    return read(files, "", error);
}

// An unknown name gives the fallback sprite, so callers need no check. The reference belongs to
// the catalogue and is good while that lives.
const SpriteRecipe& Catalogue::sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? fallback_ : it->second;
}

// The first look whose text occurs anywhere in the clip's name wins. If "Attack" is listed before
// "HeavyAttack", the second is not reached for a clip called "HeavyAttack", so the more exact text
// must come first. Null means no look.
const ClipLook* Catalogue::clipLook(const std::string& clip) const {
    for (const ClipLook& look : clips_)
        if (clip.find(look.contains) != std::string::npos) return &look;
    return nullptr;
}

// Matches from the start of the state's name: the prefix "Run" takes "RunFast", but "RunFast" does
// not take "Run". Poses are tried in file order, so a longer prefix must be listed before a
// shorter one that covers it.
const PoseRecipe* Catalogue::pose(const std::string& state) const {
    for (const PoseRecipe& p : poses_)
        for (const std::string& prefix : p.states)
            if (state.compare(0, prefix.size(), prefix) == 0) return &p;
    return nullptr;
}

// Null for an unknown name, with no fallback as sprites have, so callers must check. The pointer
// leads into the catalogue's own map.
const SoundRecipe* Catalogue::sound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

} // namespace platform
