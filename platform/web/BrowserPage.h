// What the game asks of the page around it (page.js): copy the saves to the browser's
// storage, take the loading indicator away, show a line, tell of the run's end, and the
// canvas's size as the page lays it out.
#pragma once

#include <string>

namespace platform {

class BrowserPage {
public:
    // Starts copying the data folder to the browser's storage (one copy at a time; a write
    // during a copy is followed by another).
    static void persistStore();
    // Takes the loading indicator away; the page notes when the first frame was drawn.
    static void firstFrameDrawn();
    // A line for the player on the page itself, not only in the console.
    static void show(const std::string& line);
    // The run is over with this exit status (timed runs); the page says so for whoever drives it.
    static void ended(int status);
    // Why the browser's storage keeps nothing of this page (refused, or full on a copy), or
    // empty while it does.
    static std::string storageLost();
    // The canvas's size in CSS pixels: the whole screen on a portrait one, 9:16 letterboxed
    // on any other.
    static void canvasSize(int& width, int& height);
};

} // namespace platform
