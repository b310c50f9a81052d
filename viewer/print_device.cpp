#include "viewer/print_device.h"

#include "platform/file.h"
#include "platform/output_port.h"

namespace viewer {

std::string ChoosePrinterDestination(std::string_view option, const char* environment) {
  if (!option.empty()) return std::string(option);
  if (environment != nullptr && environment[0] != '\0') return environment;
  if (platform::ExecutableOnPath("lp")) return "|lp";
  return std::string(kDefaultPrinterFile);
}

PrintDevice::PrintDevice(Screen& screen, PrinterPort& port) : screen_(screen), port_(port) {}

bool PrintDevice::EndJob() {
  if (port_.Close().ok()) return true;
  if (!printer_abort_) screen_.ErrorBox(kErrorPrinter, kPrinterJobFailedText);
  return false;
}

void PrintDevice::Write(std::string_view text) {
  Collect(text);
  Send();
}

void PrintDevice::WriteLn(std::string_view text) {
  Collect(text);
  Collect(kPrinterLineEnd);
  Send();
}

void PrintDevice::Collect(std::string_view text) {
  for (char c : text) {
    if (printer_abort_) return;  // an abandoned job drops its output
    buffer_.push_back(c);
    if (buffer_.size() >= kPrintBufferSize) Send();
  }
}

// Sends the collected bytes. A failed attempt shows the printer check; after
// any key but ESC only the bytes the port has not taken yet go again.
void PrintDevice::Send() {
  size_t done = 0;
  while (!printer_abort_ && !buffer_.empty()) {
    size_t sent = 0;
    const platform::Status written = port_.Write(std::string_view(buffer_).substr(done), &sent);
    done += sent;
    if (!written.ok() || done < buffer_.size()) {
      screen_.ErrorBox(kErrorPrinter, kPrinterCheckText);
      if (screen_.error_box_key() == platform::Key::Char(platform::ch::kEsc)) printer_abort_ = true;
      continue;
    }
    // The piece got through: a waiting ESC abandons the job; other keys are
    // read and dropped.
    if (screen_.KeyWaiting()) {
      if (screen_.ReadKey() == platform::Key::Char(platform::ch::kEsc)) {
        printer_abort_ = true;
        size_t ignored = 0;
        (void)port_.Write(kPrinterLineEnd, &ignored);
      }
    }
    break;
  }
  buffer_.clear();
}

}  // namespace viewer
