// The tablepen program: the information screen, the choice of table and
// index, the main menu, Pack with its question and progress window, and the
// ways out.
//
// One TablepenApp lives for the whole run and owns the program-wide
// objects: the screen layer, the fixed windows, the one table, the select
// list, the record form and the printer device. Every way out closes the
// table as " Exit" does (the header, the index pages): " Exit" itself, the
// end of the key input, SIGHUP and SIGTERM. A failure the engine treats as
// fatal (rename, truncate, file size) ends the program once the operation
// that met it has returned to the menu: the terminal is restored, the
// indexes are flushed and closed, "Runtime error NNN" goes to standard
// error and NNN is the exit status.
#ifndef VIEWER_TABLEPEN_APP_H_
#define VIEWER_TABLEPEN_APP_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/session.h"
#include "table/table_file.h"
#include "viewer/app_windows.h"
#include "viewer/browse_grid.h"
#include "viewer/command_line.h"
#include "viewer/error_box_sink.h"
#include "viewer/print_device.h"
#include "viewer/record_form.h"
#include "viewer/screen.h"
#include "viewer/select_list.h"

namespace viewer {

// The main menu's items, shown 10 columns apart.
constexpr int kMenuItemSize = 10;
inline const std::vector<std::string>& MenuItems() {
  static const std::vector<std::string> kItems = {" Edit", " Append", " Select", " Print",
                                                  " Pack", " Info",   " Exit"};
  return kItems;
}
enum MenuChoice {
  kMenuEdit = 1,
  kMenuAppend,
  kMenuSelect,
  kMenuPrint,
  kMenuPack,
  kMenuInfo,
  kMenuExit
};

constexpr std::string_view kPackProgressTitle = "[ Pack Progress ]";
constexpr std::string_view kIndexProgressTitle = "[ Index Progress ]";
constexpr int kMemoWidth = 72;

// The progress window drawn during Pack and Reindex.
class ProgressWindow : public table::Progress {
 public:
  // `screen` and `window` must outlive the progress window.
  ProgressWindow(Screen& screen, Window& window) : screen_(screen), window_(window) {}
  void Start(table::ProgressKind kind, int64_t total) override;
  void Step(int64_t record) override;
  void End() override;

 private:
  Screen& screen_;
  Window& window_;
  bool open_ = false;
};

class TablepenApp {
 public:
  // `session`, `files` and `clock` must outlive the program.
  TablepenApp(platform::Session& session, platform::FileSystem& files, platform::Clock& clock,
              CommandLine line, const std::string& printer_destination);
  TablepenApp(const TablepenApp&) = delete;
  TablepenApp& operator=(const TablepenApp&) = delete;

  // Runs the program to its end; returns the exit status (0).
  int Run();

  // Implementation details.
 private:
  class Sink : public ErrorBoxSink {
   public:
    Sink(Screen& screen, TablepenApp& app) : ErrorBoxSink(screen), app_(app) {}
    void Fatal(int code, std::string_view detail) override { app_.NoteFatal(code, detail); }
    // The error box with the other program named; R tries again.
    bool RetryWhenBusy(std::string_view detail) override;
    // What was recovered after a crash, in the error box.
    void Notice(std::string_view text) override;

   private:
    TablepenApp& app_;
  };

  // The information screen; with a table open, F8 there chooses the code
  // page the table is read in (SwitchCodePage) and shows the screen again.
  void ShowInformation();
  void SwitchCodePage();
  std::string ChooseFile(std::string_view prompt, int last_column, std::string_view start_path,
                         std::string_view pattern, bool navigation);
  void MenuLoop();
  // The record form and the browse grid, F2 switching between them on the
  // same record, until one of them is left.
  enum class View { kForm, kGrid };
  void EditAndBrowse(View first);
  void AttachIndex(const std::string& name);
  // " Remove N deleted records? " in the prompt box, "N" preset; true for
  // an answer starting with T, Y, t or y.
  bool PackQuestion();
  void Pack();
  void CloseTable();
  // A fatal failure is noted when the engine meets it and acted on when the
  // engine's operation has returned, so that the engine can first put its
  // files back in order (a pack whose rename failed restores the old files).
  void NoteFatal(int code, std::string_view detail);
  void EndIfFatal();

  platform::Session& session_;
  platform::FileSystem& files_;
  CommandLine line_;
  Screen screen_;
  AppWindows windows_;
  Sink sink_;
  ProgressWindow progress_;
  table::TableFile table_;
  SelectList select_list_;
  RecordForm form_;
  BrowseGrid grid_;
  std::unique_ptr<PrinterPort> printer_port_;
  PrintDevice printer_;
  int fatal_code_ = 0;
  std::string fatal_detail_;
};

}  // namespace viewer

#endif  // VIEWER_TABLEPEN_APP_H_
