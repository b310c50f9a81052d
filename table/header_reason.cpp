/*
 * Turns a header problem into a sentence with the offending numbers, decoding the header bytes
 * again to get them.
 */
#include "table/header_reason.h"

#include <cstdio>

namespace table {

// Zero padding keeps two digits, so 3 gives 03h.
std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

std::string HeaderProblemReason(HeaderProblem problem, ByteView area, int64_t file_size) {
  const std::string size = std::to_string(file_size) + (file_size == 1 ? " byte" : " bytes");
  // This comes before the decoding and overrides problem, even kNone, so the code below has at
  // least a full fixed header to read.
  if (area.size() < kTableHeaderSize)
    return "the file has " + size + ", fewer than the " + std::to_string(kTableHeaderSize) +
           " of a table header";
  const TableHeader start = DecodeHeaderStart(area);
  switch (problem) {
    case HeaderProblem::kNone:
      return "";
    case HeaderProblem::kShort:
      return "header length " + std::to_string(start.header_length) +
             " is past the end of the file, " + size;
    case HeaderProblem::kVersion:
      return "version byte " + HexByte(start.version) +
             " at offset 0 is not one of a dBase, FoxBASE or FoxPro table";
    case HeaderProblem::kLength:
      // The smallest header holds one descriptor and one closing byte: descriptors at 32, each 32
      // bytes long, would give 65.
      return "header length " + std::to_string(start.header_length) + " is below the smallest, " +
             std::to_string(start.descriptors_at + start.descriptor_size + 1);
    case HeaderProblem::kNoFields:
      return "no field descriptor before the 0Dh at offset " + std::to_string(kTableHeaderSize);
    case HeaderProblem::kFieldsLong: {
      TableHeader decoded;
      (void)DecodeTableHeader(area, &decoded);
      // The decoding status is ignored because the problem is already known; only the field
      // lengths are wanted. The 1 in the message is the deletion flag byte that starts each
      // record.
      int fields = 0;
      for (const FieldInfo& field : decoded.fields) fields += field.length;
      return "record length " + std::to_string(start.record_length) + " (offset " +
             std::to_string(kRecordLengthOffset) + ") is less than the fields' 1 + " +
             std::to_string(fields) + " bytes";
    }
  }
  // Reached only when problem matches none of the cases, since each of them returns.
  return "";
}

}  // namespace table
