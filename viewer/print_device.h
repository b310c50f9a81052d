// Printed output: the print device and the printer destinations.
//
// `PrintDevice` behaves like a text file for the code that prints: each
// Write or WriteLn is one write statement. Output collects in a 128-byte
// buffer; at the end of every statement, and whenever the buffer is full,
// the collected bytes are sent to the printer port. A failed send shows the
// printer check (error box 162, "Please Check Printer!"): ESC abandons the
// job (`PrinterAbort`), any other key sends again the bytes the port has not
// yet taken, so nothing is lost or printed twice. After each piece that got
// through, a waiting key is read: ESC abandons the job and sends one line end
// (CR LF) so the printer's line is finished; other keys are dropped. While
// PrinterAbort is set, output is dropped without any attempt to print.
//
// A `PrinterPort` is where the bytes go: in the program a destination named
// by `--printer DEST` or TABLEPEN_PRINTER, a file to append to or
// "|command" to pipe to (the command the user named, run by the shell; this
// is the whole point of that form), a platform::OutputPort. It is opened at
// the first print, so a missing printer shows nothing until the user prints.
#ifndef VIEWER_PRINT_DEVICE_H_
#define VIEWER_PRINT_DEVICE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_port.h"
#include "viewer/screen.h"

namespace viewer {

constexpr int kErrorPrinter = 162;
// The printer check's text: bell, two lines.
constexpr std::string_view kPrinterCheckText =
    "\x07Please Check Printer! \r\nUse [ESC] to Exit, Any Other Key to Continue.";
// Shown when a printer command ends with a failure after the job was sent.
constexpr std::string_view kPrinterJobFailedText =
    "\x07The printer command failed; the job was not printed.";
constexpr size_t kPrintBufferSize = 128;
constexpr std::string_view kPrinterLineEnd = "\r\n";
// The destination when neither the option nor the environment names one and
// there is no lp command: a file in the current directory.
constexpr std::string_view kDefaultPrinterFile = "LPT1.PRN";
constexpr std::string_view kPrinterEnvironment = "TABLEPEN_PRINTER";

// Where printed bytes go: a platform output port (a file appended to, or a
// command's standard input).
using PrinterPort = platform::OutputPort;

// A port for `destination`: "|command" pipes to `sh -c command`, anything
// else is a file path that is appended to (see platform/output_port.h).
inline std::unique_ptr<PrinterPort> OpenPrinterPort(const std::string& destination) {
  return platform::OpenOutputPort(destination);
}

// The destination to print to: `option` (from --printer) when not empty,
// else `environment` (TABLEPEN_PRINTER; may be null) when not empty, else
// "|lp" when an executable lp is on PATH, else "LPT1.PRN".
std::string ChoosePrinterDestination(std::string_view option, const char* environment);

class PrintDevice {
 public:
  // `screen` and `port` must outlive the device. PrinterAbort starts clear.
  PrintDevice(Screen& screen, PrinterPort& port);
  PrintDevice(const PrintDevice&) = delete;
  PrintDevice& operator=(const PrintDevice&) = delete;

  // One write statement of `text`.
  void Write(std::string_view text);
  // One write statement of `text` followed by CR LF.
  void WriteLn(std::string_view text = {});
  // Ends a print job: closes the port (see PrinterPort::Close). When the
  // port says the job did not get through and it was not abandoned, the
  // error box 162 says so. Returns true when the job went through.
  bool EndJob();

  // Printing was abandoned; the print job reads it after each record.
  bool PrinterAbort() const { return printer_abort_; }
  void SetPrinterAbort(bool abort) { printer_abort_ = abort; }

  // Implementation details.
 private:
  void Collect(std::string_view text);
  void Send();

  Screen& screen_;
  PrinterPort& port_;
  std::string buffer_;  // bytes collected, at most kPrintBufferSize
  bool printer_abort_ = false;
};

}  // namespace viewer

#endif  // VIEWER_PRINT_DEVICE_H_
