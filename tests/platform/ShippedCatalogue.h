// The catalogue the game ships, read once for the tests of the window's pure parts.
#pragma once

#include "platform/sdl/Catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead::testing {

inline const platform::Catalogue& shippedCatalogue() {
    static const platform::Catalogue catalogue = [] {
        std::string error;
        auto c = platform::Catalogue::load(FARMSTEAD_CONTENT_DIR, error);
        if (!c) ADD_FAILURE() << error;
        return c ? std::move(*c) : platform::Catalogue{};
    }();
    return catalogue;
}

} // namespace farmstead::testing
