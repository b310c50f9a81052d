#include "platform/tty_terminal.h"

namespace platform {

std::unique_ptr<Terminal> OpenTtyTerminal(std::string* error) {
  *error = "the terminal back end is not built yet; use --keys";
  return nullptr;
}

}  // namespace platform
