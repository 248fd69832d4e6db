// The headless game under node: the browser build's compiler and libraries, the desktop's
// files and command line. Tests hold its summary lines to the desktop's.
#include "app/GameApp.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = farmstead::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "farmstead: " << error << " (farmstead --help lists the options)\n";
        return 2;
    }
    return farmstead::runGame(*options);
}
