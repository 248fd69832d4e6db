// Numbers on the command line are read strictly: plain digits (and one point for seconds),
// nothing around them, nothing that wraps or overflows; anything else is refused by name
// rather than read as something the player did not mean.
#include "app/CommandLine.h"

#include "app/GameApp.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace farmstead {

namespace {

// Turns an argument list into an Options value and prints the help, both from this one table. The
// parser finds a row by name, reads the text given to it as the row's kind into a GivenValue, and
// lets the row's `apply` copy the result into Options. A step that fails leaves a sentence in
// `error` and no Options come back. The synopsis and the usage text walk the same rows in the same
// order, so a new row reaches both the parser and the help.
const std::vector<CommandLineOption> kOptions = {
    {"--headless", "", "", OptionValue::None,
     "no window; frames run on a virtual clock of 1/60 s, far faster than real time",
     [](Options& o, const GivenValue&) { o.headless = true; }},
    {"--seconds", "", "S", OptionValue::Seconds,
     "play S game seconds, then save and exit (headless default 10; the window plays until it is closed)",
     [](Options& o, const GivenValue& v) { o.seconds = v.seconds; }},
    {"--autoplay", "", "", OptionValue::None,
     "the game steers the farmer itself, through the joystick as a player would: it harvests the nearest "
     "ripe plot, loads at the warehouse once the yard can fill its stack, unloads at the output area, and "
     "walks onto the money pile when notes lie there; on the fishing farm it jumps into the water through "
     "an edge, catches fish until the yard could fill its stack, and jumps out again; it spends as a "
     "player would, paying into the zone on offer when the balance covers a good part of it and buying at "
     "the upgrade station and the shop through their menus' buttons; it follows the current mission, "
     "saving for what it asks, and presses its reward, collects idle income when the income button's dot "
     "shows, takes the daily reward when one is due, and opens each farm it unlocks through the farm "
     "drawer",
     [](Options& o, const GivenValue&) { o.autoplay = true; }},
    {"--data-dir", "", "DIR", OptionValue::Name,
     "the player's data folder; a folder without a saved game is a first launch",
     [](Options& o, const GivenValue& v) { o.dataDir = v.name; }},
    {"--seed", "", "N", OptionValue::Whole,
     "seed of the game's random numbers, a whole number from 0 to 18446744073709551615 (the same seed "
     "plays the same game)",
     [](Options& o, const GivenValue& v) {
         // Zero is a seed like the others, so the number alone cannot tell `--seed 0` from no
         // seed; without the flag GameSession::start seeds from the steady clock.
         o.seed = v.whole;
         o.seedGiven = true;
     }},
    {"--content", "", "DIR", OptionValue::Name,
     "read scenes and templates from DIR instead of the game's `content/`",
     [](Options& o, const GivenValue& v) { o.contentDir = v.name; }},
    {"--screenshot", "", "FILE", OptionValue::Name,
     "write a PNG of the window after `--after` game seconds, then save and exit; each frame then counts "
     "1/60 s, so the picture is the same on every machine (works under `xvfb-run`)",
     [](Options& o, const GivenValue& v) { o.screenshotFile = v.name; }},
    {"--after", "", "S", OptionValue::Seconds,
     "game seconds before the screenshot (default 0, the first frame)",
     [](Options& o, const GivenValue& v) { o.screenshotAfter = v.seconds; }},
    {"--profile", "", "", OptionValue::None,
     "when the window closes, print frame times and draw calls per scene",
     [](Options& o, const GivenValue&) { o.profile = true; }},
    {"--window-size", "", "WxH", OptionValue::Size,
     "open the window W wide and H tall (default 540x960), each from 200 to 8192, such as `1080x2340`",
     [](Options& o, const GivenValue& v) {
         // The flag is set even when the size equals the default, so parseCommandLine can refuse
         // `--headless --window-size 540x960` too.
         o.windowWidth = v.width;
         o.windowHeight = v.height;
         o.windowSizeGiven = true;
     }},
    {"--clock-offset", "", "S", OptionValue::Offset,
     "shift the game's wall clock by S whole seconds, from -3155760000 to 3155760000 (a run started with "
     "`--clock-offset 7200` after one that saved sees two hours away: idle income waits and the income "
     "panel opens by itself)",
     [](Options& o, const GivenValue& v) { o.clockOffset = v.offset; }},
    {"--debug", "", "", OptionValue::None,
     "offer the debug panel: F1, or the small `DEBUG` button at the foot of the screen, shows and hides "
     "it; it counts play time and sets the game speed, gives and takes money, pays the zone on offer, "
     "passes the current mission, switches farm and scene, and resets progress (keeping the old save "
     "beside it as `prefs.sqlite3.before-reset-<date>-<time>`)",
     [](Options& o, const GivenValue&) { o.debug = true; }},
    {"--creative", "", "", OptionValue::None,
     "offer the showcase controls used to record a farm: each press of the space key takes the next step",
     [](Options& o, const GivenValue&) { o.creative = true; }},
    {"--help", "-h", "", OptionValue::None, "list the options",
     [](Options& o, const GivenValue&) { o.help = true; }},
};

// Empty text is not a number, so readWhole needs no test of its own for it, while readSeconds must
// allow for a missing side of the point itself.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits with at most one point among or after them ("2", "2.5", ".5", "2."); no sign, no
// exponent, no spaces, no "inf" or "nan".
bool readSeconds(const std::string& text, double& out) {
    // Without a point `find` gives npos and `whole` is the entire text. "2.5" splits into "2" and
    // "5"; "2.5.1" leaves "5.1" as the fraction, and its second point fails the digit test.
    const auto point = text.find('.');
    const std::string_view whole = std::string_view(text).substr(0, point);
    const std::string_view fraction =
        point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
    // Either side may be missing, as in ".5" or "2.", but not both: this refuses "" and a lone
    // ".".
    if (whole.empty() && fraction.empty()) return false;
    if (!whole.empty() && !allDigits(whole)) return false;
    if (!fraction.empty() && !allDigits(fraction)) return false;
    const char* end = text.data() + text.size();
    // from_chars by itself would take a minus sign, "inf" and "nan", which is why the digit tests
    // come first. Both ends of the range count: 10000000 passes and 10000000.5 does not. `out` may
    // already be written when the range refuses it, so use it only after true.
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && out >= 0.0 && out <= kMostSeconds;
}

// Overflow is reported, not wrapped: 18446744073709551615 is read, one more sets `ec` and gives
// false. Leading zeros are accepted, so "007" is 7.
bool readWhole(const std::string& text, std::uint64_t& out) {
    if (!allDigits(text)) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, 10);
    return ec == std::errc() && ptr == end;
}

// Two whole numbers joined by one lower-case 'x' ("1080x2340"), each a side the window can take.
bool readSize(const std::string& text, int& width, int& height) {
    // The split is at the first 'x'; a second one stays in the height and fails the digit test, so
    // "10x20x30" is refused.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    // Few digits keep the reading from overflowing; a longer number is out of range anyway.
    std::uint64_t wv = 0, hv = 0;
    // The length limit counts leading zeros: "00540" is read as 540, "000540" is refused.
    if (w.size() > 5 || h.size() > 5 || !readWhole(w, wv) || !readWhole(h, hv)) return false;
    const auto fits = [](std::uint64_t v) { return v >= kLeastWindowSide && v <= kMostWindowSide; };
    if (!fits(wv) || !fits(hv)) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's width and
    // height as they were. The casts lose nothing, since neither side is above 8192.
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}

// Whole seconds with an optional minus sign ("7200", "-3600"), no more than a hundred years.
bool readOffset(const std::string& text, std::int64_t& out) {
    // One minus is taken off and the rest must be digits, so "-", "--5" and "+5" are refused.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    std::uint64_t magnitude = 0;
    // Few digits keep the reading from overflowing; a longer number is out of range anyway.
    if (digits.size() > 10 || !readWhole(digits, magnitude)) return false;
    if (magnitude > static_cast<std::uint64_t>(kMostClockOffset)) return false;
    // The sign is applied after the cast to a signed type, because negating the unsigned magnitude
    // would wrap. "-3600" gives magnitude 3600, then -3600; the limit tested above keeps the cast
    // exact.
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// The alias is compared only when the row has one. Otherwise an empty argument would equal the
// empty alias of the first row and switch on --headless. The pointer leads into the constant
// table, so callers do not own it.
const CommandLineOption* findOption(std::string_view name) {
    for (const CommandLineOption& option : kOptions)
        if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
    return nullptr;
}

// Reads `text` as the option's kind of value; false with `error` set when it is not one.
bool readValue(const CommandLineOption& option, const std::string& text, GivenValue& value,
               std::string& error) {
    // Only the field of `value` that belongs to the option's kind is filled, and the row's `apply`
    // must read that same field.
    const std::string name(option.name);
    switch (option.value) {
    case OptionValue::None:
        return true;
    case OptionValue::Seconds:
        if (readSeconds(text, value.seconds)) return true;
        // The limit is spelled out in this text, unlike those of the whole, offset and size kinds,
        // so a change to kMostSeconds must be made here as well.
        error = name + " needs a number of seconds from 0 to 10000000 (digits, maybe with a point), not \"" +
                text + "\"";
        return false;
    case OptionValue::Whole:
        if (readWhole(text, value.whole)) return true;
        error = name + " needs a whole number from 0 to " +
                std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" + text + "\"";
        return false;
    case OptionValue::Name:
        // `--data-dir=` arrives here with empty text. It is refused because an empty name in
        // Options stands for "not given" and would quietly select the default folder.
        if (!text.empty()) {
            value.name = text;
            return true;
        }
        error =
            name + " needs a " + (option.placeholder == "DIR" ? "folder" : "file") + ", not an empty name";
        return false;
    case OptionValue::Offset:
        if (readOffset(text, value.offset)) return true;
        error = name + " needs whole seconds from -" + std::to_string(kMostClockOffset) + " to " +
                std::to_string(kMostClockOffset) + ", not \"" + text + "\"";
        return false;
    case OptionValue::Size:
        if (readSize(text, value.width, value.height)) return true;
        error = name + " needs a width and a height from " + std::to_string(kLeastWindowSide) + " to " +
                std::to_string(kMostWindowSide) + " as WxH (such as 1080x2340), not \"" + text + "\"";
        return false;
    }
    return false;
}

std::string withoutBackquotes(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '`') out += c;
    return out;
}

// `head`, then the words of `text` each after a space, in lines of at most `width` characters;
// lines after the first start with `indent`.
std::string wrapped(const std::string& head, const std::string& text, std::size_t width,
                    const std::string& indent) {
    // `line` is the line being filled and `out` holds the finished ones. The last line comes back
    // without a newline, so callers add their own.
    std::string out, line = head;
    bool lineHasWord = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) space = text.size();
        const std::string word = text.substr(start, space - start);
        start = space + 1;
        // Two spaces in a row produce an empty word, which would otherwise add a stray space.
        if (word.empty()) continue;
        // The 1 is the joining space: at width 96 a line of 90 takes a word of 5 but not of 6. A
        // word too long for a line still goes onto it when no other word is there, so a line of
        // bare indent is not left behind.
        if (lineHasWord && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = indent;
            lineHasWord = false;
        }
        line += ' ' + word;
        lineHasWord = true;
    }
    return out + line;
}

std::string optionWords(const CommandLineOption& option) {
    std::string words(option.name);
    if (!option.placeholder.empty()) words += " " + std::string(option.placeholder);
    return words;
}

} // namespace

const std::vector<CommandLineOption>& commandLineOptions() {
    return kOptions;
}

std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only arguments starting with "--" are split, at their first '=': `--data-dir=a=b` names
        // the folder "a=b", while `-h=1` is looked up whole and is unknown.
        const auto equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const CommandLineOption* option = findOption(name);
        if (!option) {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
        std::string text;
        if (equals != std::string::npos) {
            text = arg.substr(equals + 1);
            if (option->value == OptionValue::None) {
                error = name + " takes no value, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (option->value != OptionValue::None) {
            if (i + 1 >= args.size()) {
                error = name + " needs " + std::string(option->placeholder) + " after it";
                return std::nullopt;
            }
            // The next argument is taken as the value whatever it starts with, which lets
            // `--clock-offset -3600` work; advancing `i` keeps it from being looked up as an
            // option.
            text = args[++i];
        }
        GivenValue value;
        if (!readValue(*option, text, value, error)) return std::nullopt;
        // Options are applied in the order given, so a repeated one overwrites: `--seconds 5
        // --seconds 9` plays 9.
        option->apply(o, value);
    }
    // Tested after the loop so that the order of the options does not matter. When several
    // conflict, one is named: --profile first, then --window-size, then --screenshot.
    if (o.headless && (!o.screenshotFile.empty() || o.profile || o.windowSizeGiven)) {
        const char* windowOption = o.profile           ? "--profile"
                                   : o.windowSizeGiven ? "--window-size"
                                                       : "--screenshot";
        error = std::string(windowOption) + " needs the window; drop --headless";
        return std::nullopt;
    }
    return o;
}

std::string synopsis() {
    // An option and its value stay on one line: they are glued until the lines are made.
    constexpr char kGlue = '\x1f';
    std::string words;
    for (const CommandLineOption& option : kOptions) {
        std::string word = "[" + optionWords(option) + "] ";
        // The last character stays a real space, the only place `wrapped` may break. "[--seconds
        // S] " thus counts as one word, and the glue is one character wide, so swapping it back
        // later does not change line lengths.
        std::replace(word.begin(), word.end() - 1, ' ', kGlue);
        words += word;
    }
    // The nine spaces match the length of "farmstead"; `wrapped` puts a space before each word, so
    // later lines start under the first option.
    std::string lines = wrapped("farmstead", words, 96, std::string(9, ' '));
    std::replace(lines.begin(), lines.end(), kGlue, ' ');
    return lines;
}

std::string usage() {
    std::string out = "usage: " + synopsis() + "\n";
    constexpr std::size_t kColumn = 21;
    for (const CommandLineOption& option : kOptions) {
        std::string head = "  " + optionWords(option);
        if (!option.alias.empty()) head += ", " + std::string(option.alias);
        // Pads the head to 20 characters, and the space added by `wrapped` brings the meaning to
        // column 21, counted from 0. "  --help, -h" has 12, so max(13, 21) - 1 = 20; a head of 25
        // would stay 25, because the resize never cuts.
        head.resize(std::max(head.size() + 1, kColumn) - 1, ' ');
        out += wrapped(head, withoutBackquotes(option.meaning), 96, std::string(kColumn - 1, ' ')) + "\n";
    }
    out += "Options take their value after a space or an equals sign (--seconds=60). Without --headless\n"
           "the game opens a window (540 x 960 unless --window-size says, resizable). Without\n"
           "--data-dir the data folder is\n" +
           defaultDataDir() + "\n";
    return out;
}

} // namespace farmstead
