/*
 * Tests the progress line with clocks the tests control, so no real time passes. The first test
 * checks the text alone, the second the timing, clearing and silence of a meter used directly, and
 * the third a meter handed to RunBatch.
 */
#include "table/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "table/data_io_fixture.h"

namespace table {
namespace {

TEST(ProgressMeterTest, Lines) {
  EXPECT_EQ(ProgressMeter::Line("export", 250000, 1000000, 2.0),
            "export: 250000 of 1000000 records (25%), 125000/s, 0:07 left");
  EXPECT_EQ(ProgressMeter::Line("pack", 10, 10, 1.0), "pack: 10 of 10 records (100%), 10/s");
  EXPECT_EQ(ProgressMeter::Line("check", 5000, 0, 0.5), "check: 5000 records, 10000/s");
}

TEST(ProgressMeterTest, DrawsAFewTimesASecondAndClearsItsLine) {
  std::ostringstream err;
  double now = 100;
  ProgressMeter meter(err, true, [&] { return now; });
  meter.Start("export", 4096);
  for (int i = 1; i <= 1024; ++i) meter.Step(i);  // no time has passed
  EXPECT_EQ(err.str(), "");
  now += 1;
  // Step 2048 is the next look at the clock. One second has passed, so the rate is 2048/s and the
  // time left is 2048 / 2048 + 1 = 2 seconds.
  for (int i = 1025; i <= 2048; ++i) meter.Step(i);
  EXPECT_EQ(err.str(), "\rexport: 2048 of 4096 records (50%), 2048/s, 0:02 left");
  meter.Finish();
  EXPECT_EQ(err.str().substr(err.str().size() - 2), " \r");

  std::ostringstream quiet;
  ProgressMeter off(quiet, false, [&] { return now += 10; });
  off.Start("export", 4096);
  for (int i = 1; i <= 4096; ++i) off.Step(i);
  off.Finish();
  EXPECT_EQ(quiet.str(), "");
}

TEST(ProgressMeterTest, BatchWorkDrawsUnlessQuiet) {
  testing::BatchRunner runner;
  // 3000 records are enough for the clock to be looked at, which takes 1024 steps; it moves a
  // second per reading, so a look leads to a drawing.
  std::vector<std::string> records(3000, " x");
  runner.files.Bytes("BIG.DBF") = testing::TableBytes({{"A", 'C', 1}}, records);
  double now = 0;
  ProgressMeter meter(runner.err, true, [&] { return now += 1; });
  for (const char* option : {"--json", "--pack"}) {
    SCOPED_TRACE(option);
    runner.err.str("");
    ASSERT_EQ(RunBatch({option, "big"}, runner.out, runner.err, runner.files, runner.clock, nullptr,
                       &meter),
              0);
    EXPECT_NE(runner.err.str().find(" of 3000 records ("), std::string::npos) << runner.err.str();
    runner.err.str("");
    // The meter itself stays enabled, so the silence must come from how RunBatch treats --quiet.
    ASSERT_EQ(RunBatch({option, "big", "--quiet"}, runner.out, runner.err, runner.files,
                       runner.clock, nullptr, &meter),
              0);
    EXPECT_EQ(runner.err.str(), "");
  }
}

}  // namespace
}  // namespace table
