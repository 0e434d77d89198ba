#pragma once

// The fixture of tests that use styles: their kinds registered for every test, and registries,
// tables and the default style emptied after each.

#include <gtest/gtest.h>

namespace style_testing {

class StyleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace style_testing
