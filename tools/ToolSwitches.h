// Which developer tools this run of the game offers, as the command line chose: kept by the
// world for the whole run, so every scene that loads finds the same answer. Both are off in
// normal play.
#pragma once

namespace farmstead {

struct ToolSwitches {
    bool debug = false;    // --debug: the debug panel and its button
    bool creative = false; // --creative: the showcase controls
};

} // namespace farmstead
