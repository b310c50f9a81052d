#include "contest/game/copied_exchange.h"

#include <gtest/gtest.h>

namespace bravik {
namespace {

TEST(CopiedExchangeTest, TheOrdersLoggersTakeAndWhatIsRefused) {
  const CopiedExchange nnj{123, "A", "K1ABC", 68, 9};  // section 9: NNJ
  struct Case {
    const char* typed;
    std::optional<CopiedExchange> expected;
  } const kCases[] = {
      {"123 A K1ABC 68 NNJ", nnj},
      {"68 NNJ 123A K1ABC", nnj},
      {"k1abc 123a 68 nnj", nnj},
      {"K1ABC 123 A 68 NNJ", nnj},
      {"A 123 68 K1ABC NNJ", nnj},  // no number before A: first the serial, then the check
      {"123,A,K1ABC,68,NNJ", nnj},
      {"  123   A  K1ABC 68   NNJ  ", nnj},
      {"7 B W6XYZ/3 05 M.DC", CopiedExchange{7, "B", "W6XYZ/3", 5, 14}},
      {"7 B W6XYZ 05 MDC", CopiedExchange{7, "B", "W6XYZ", 5, 14}},
      {"7B W6XYZ 52 E BAY", CopiedExchange{7, "B", "W6XYZ", 52, 34}},
      {"7B W6XYZ 52 EBAY", CopiedExchange{7, "B", "W6XYZ", 52, 34}},
      {"7B W6XYZ 52 NY-LI", CopiedExchange{7, "B", "W6XYZ", 52, 8}},
      {"7B W6XYZ 52 W VA", CopiedExchange{7, "B", "W6XYZ", 52, 55}},
      {"", std::nullopt},
      {"123 A K1ABC 68", std::nullopt},         // no section
      {"123 A 68 NNJ", std::nullopt},           // no call
      {"123 K1ABC 68 NNJ", std::nullopt},       // no precedence
      {"A K1ABC 68 NNJ", std::nullopt},         // no serial
      {"123 A K1ABC NNJ", std::nullopt},        // no check
      {"123 A K1ABC 68 NNJ CT", std::nullopt},  // two sections
      {"123 A B K1ABC 68 NNJ", std::nullopt},   // two precedences
      {"123 A K1ABC 168 NNJ", std::nullopt},    // a check of three digits
      {"0 A K1ABC 68 NNJ", std::nullopt},       // serial 0
      {"123 A K1ABC 68 NNJ 5", std::nullopt},   // a number too many
      {"123 A K1\"BC 68 NNJ", std::nullopt},    // no call
      {"123 C K1ABC 68 NNJ", std::nullopt},     // C is no precedence
      {"123 A K1ABC 68 XYZ", std::nullopt},     // no section
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(parseCopiedExchange(c.typed), c.expected);
  }
}

}  // namespace
}  // namespace bravik
