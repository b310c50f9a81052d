// Why a table header cannot be read, in words that say what and where:
// "header length 65521 is past the end of the file, 341 bytes". For the
// reports of TableFile::Init (error 157) and of --salvage.
#ifndef TABLE_HEADER_REASON_H_
#define TABLE_HEADER_REASON_H_

#include <cstdint>
#include <string>

#include "table/table_format.h"

namespace table {

// The reason DecodeTableHeader gave `problem` for the header bytes `area`
// (as many of the file's first header-length bytes as it has) of a file of
// `file_size` bytes. "" for HeaderProblem::kNone.
std::string HeaderProblemReason(HeaderProblem problem, ByteView area, int64_t file_size);

// "1Ah" for 26: a byte as two hex digits and h.
std::string HexByte(uint8_t value);

}  // namespace table

#endif  // TABLE_HEADER_REASON_H_
