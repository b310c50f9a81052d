// The table engine's error channel on screen: every report becomes an error
// box (code, the code's message where the table has one, and the detail
// text), shown until a key is pressed; then the engine carries on.
#ifndef VIEWER_ERROR_BOX_SINK_H_
#define VIEWER_ERROR_BOX_SINK_H_

#include <string_view>

#include "table/error_sink.h"
#include "viewer/screen.h"

namespace viewer {

class ErrorBoxSink : public table::ErrorSink {
 public:
  // `screen` must outlive the sink.
  explicit ErrorBoxSink(Screen& screen) : screen_(screen) {}
  // Shows Screen::ErrorBox(code, detail) and waits for a key.
  void Report(int code, std::string_view detail) override { screen_.ErrorBox(code, detail); }

 private:
  Screen& screen_;
};

}  // namespace viewer

#endif  // VIEWER_ERROR_BOX_SINK_H_
