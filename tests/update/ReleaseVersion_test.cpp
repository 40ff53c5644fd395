/*
 * Compares pairs of version texts through isNewerRelease(), which decides whether an offered
 * release counts as an update.
 */
#include "update/ReleaseVersion.h"

#include <gtest/gtest.h>

using namespace morvalen;

namespace {

TEST(ReleaseVersionTest, OnlyALaterReleaseIsNewer) {
    // Parts are compared as numbers and a missing part counts as zero: "1400.08.06.1" is newer
    // than "1400.08.06", while "1400.08.06.0" and "1400.8.6" are equal to it. A candidate that is
    // not a clean version is never newer, even when its digits are higher, as in "1400.09.01" with
    // a line break.
    const struct {
        const char* candidate;
        const char* installed;
        bool newer;
    } cases[] = {
        {"1400.09.01", "1400.08.06", true},
        {"1400.10.01", "1400.09.30", true},  // by number, not by text
        {"1401.01.01", "1400.12.29", true},
        {"1400.08.06.1", "1400.08.06", true},
        {"1400.08.06", "1400.08.06", false},
        {"1400.8.6", "1400.08.06", false},
        {"1400.08.06.0", "1400.08.06", false},
        {"1400.08.01", "1400.08.06", false},
        {"", "1400.08.06", false},
        {"1400.09.01\n", "1400.08.06", false},
        {" 1400.09.01", "1400.08.06", false},
        {"1400.09.", "1400.08.06", false},
        {"1400..09", "1400.08.06", false},
        {"1400.-9", "1400.08.06", false},
        {"v1401", "1400.08.06", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(isNewerRelease(QString::fromUtf8(test.candidate), QString::fromUtf8(test.installed)),
                  test.newer)
            << '"' << test.candidate << "\" after \"" << test.installed << '"';
    }
}

}  // namespace
