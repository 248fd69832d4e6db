// Names for the cases of a parameterised suite, made from the words that describe each case:
// "half a second, time stopped" runs as …/HalfASecondTimeStopped, so ctest lists what a case
// checks rather than its number. A case table names its description field `what`:
//
//     INSTANTIATE_TEST_SUITE_P(Sequence, Waits, ::testing::Values(...), testing::NamedByWhat());
//
// and prints as that description (in the case's own namespace):
//
//     void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace farmstead::testing {

// Letters and digits of `what`, each word begun with a capital; everything else is dropped.
inline std::string caseName(std::string_view what) {
    std::string name;
    bool wordStart = true;
    for (const char ch : what) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(c)) : ch;
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}

struct NamedByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};

} // namespace farmstead::testing
