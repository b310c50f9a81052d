/*
 * Pins down how a Status reports itself and how a StatusOr hands over what it holds. The first
 * test walks a table of statuses; the second takes one StatusOr with a value and one with a
 * failure.
 */
#include "platform/status.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"

namespace platform {
namespace {

TEST(StatusTest, KindsNumbersAndTexts) {
  struct Case {
    Status status;
    Status::Kind kind;
    int number;
    const char* text;
  } const kCases[] = {
      {Status::Ok(), Status::Kind::kOk, 0, "ok"},
      {Status::NotFound("nope.dbf", 2), Status::Kind::kNotFound, 2, "error 2: nope.dbf"},
      {Status::Corruption("record length 0"), Status::Kind::kCorruption, 0, "record length 0"},
      {Status::IoError("disk full", 101), Status::Kind::kIoError, 101, "error 101: disk full"},
      {Status::Busy("people.dbf is in use"), Status::Kind::kBusy, 0, "people.dbf is in use"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.status.ok(), c.kind == Status::Kind::kOk);
    EXPECT_EQ(c.status.kind(), c.kind);
    EXPECT_EQ(c.status.number(), c.number);
    EXPECT_EQ(c.status.ToString(), c.text);
  }
}

TEST(StatusTest, StatusOrHoldsAValueOrTheFailure) {
  StatusOr<std::unique_ptr<std::string>> good(std::make_unique<std::string>("abc"));
  ASSERT_TRUE(good.ok());
  // The first * reaches the unique_ptr inside the StatusOr, the second the string.
  EXPECT_EQ(**good, "abc");
  // std::move selects the && overload of value(), which moves the pointer out; a unique_ptr cannot
  // be copied from the lvalue overload.
  std::unique_ptr<std::string> taken = std::move(good).value();
  EXPECT_EQ(*taken, "abc");

  StatusOr<int> bad(Status::Corruption("bad header", 157));
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().number(), 157);
  EXPECT_EQ(bad.status().message(), "bad header");
}

}  // namespace
}  // namespace platform
