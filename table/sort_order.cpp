/*
 * Reduces CompareText's result to its sign and answers with the direction's stored values.
 */
#include "table/sort_order.h"

#include "table/text_helpers.h"

namespace table {

int SortOrder::Compare(std::string_view a, std::string_view b) const {
  int c = CompareText(a, b);
  if (c == 0) return 0;
  return c > 0 ? greater_ : smaller_;
}

}  // namespace table
