// Test support: a fixture for the contest screen's tests, with the shipped
// station list loaded and the attribute byte of a colour pair.
#ifndef CONTEST_TESTING_SCREEN_TEST_FIXTURE_H_
#define CONTEST_TESTING_SCREEN_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>

#include "contest/model/contest_state.h"
#include "contest/testing/test_contest.h"
#include "platform/screen.h"

namespace bravik {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t_.loadShipped()); }
  uint8_t attr(const ColourPair& pair) {
    return platform::MakeAttr(pair.foreground, pair.background);
  }
  TestContest t_;
};

}  // namespace bravik

#endif  // CONTEST_TESTING_SCREEN_TEST_FIXTURE_H_
