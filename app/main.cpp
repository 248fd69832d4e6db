// Farmstead: the game's one executable.
#include "app/GameApp.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = farmstead::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "farmstead: " << error << "\n" << farmstead::usage();
        return 2;
    }
    return farmstead::runGame(*options);
}
