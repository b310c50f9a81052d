/*
 * Holds the default answer to a busy lock and the message table of the error codes.
 */
#include "table/error_sink.h"

#include <array>

#include "platform/file.h"

namespace table {
namespace {

struct CodeMessage {
  int code;
  std::string_view message;
};

// The messages are literals, so the views handed out by MessageOfCode stay valid for the whole
// run.
constexpr std::array<CodeMessage, 9> kCodeMessages = {{
    {501, "Error in QZ_DB_IX numeric or date key field"},
    {601, "Error in QZ_dBase formula assignment"},
    {602, "Error in QZ_dBase FieldGet name assignment"},
    {603, "Error in QZ_dBase FieldGetN number assignment"},
    {604, "Error in QZ_dBase FieldPut name assignment"},
    {605, "Error in QZ_dBase FieldPutN number assignment"},
    {710, "Error in pointer for editor line"},
    {901, "Error in QZ_dB_Tb index file assignment"},
    {902, "Error in QZ_dB_Tb field name assignment"},
}};

}  // namespace

bool ErrorSink::RetryWhenBusy(std::string_view detail) {
  // Goes through the virtual Report, so a sink that overrides only Report still sees the busy
  // lock.
  Report(platform::kIoLocked, detail);
  return false;
}

std::string_view MessageOfCode(int code) {
  for (const CodeMessage& entry : kCodeMessages)
    if (entry.code == code) return entry.message;
  return "";
}

}  // namespace table
