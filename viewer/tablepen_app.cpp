/*
 * Drives a session from the first screen to the exit: it opens a table and perhaps an index, named
 * on the command line or picked from a list, then runs menu actions until the user leaves. The
 * screen, the table and the window set are shared by the form, the grid and the select list. A
 * fatal error is only noted when it happens; the program ends at the next EndIfFatal, which
 * therefore follows each step that may fail. Progress display, packing and the choice of code page
 * are handled here too.
 */
#include "viewer/tablepen_app.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "table/code_page_choice.h"
#include "table/index_file.h"
#include "table/table_index.h"
#include "viewer/file_picker.h"
#include "viewer/line_editor.h"
#include "viewer/memo_screen.h"
#include "viewer/pick_list.h"
#include "viewer/select_print.h"

namespace viewer {
namespace {

struct InfoLine {
  int row;
  std::string_view text;
};

constexpr int kInfoColumn = 4;
constexpr std::array<InfoLine, 8> kInfoLines = {{
    {8, "A program to read, write, and edit"},
    {9, "dBase III files, including index and"},
    {10, "memo files."},
    {12, "Usage:  TABLEPEN [filename [indexname]]"},
    {13, "Where:  filename is a dBase III file"},
    {14, "        indexname is a dBase III index"},
    {16, "The filename is optional.  If omitted,"},
    {17, "a menu of dBase files will be displayed."},
}};

// The information screen's lines on a table opened read only, above the
// rest.
constexpr int kReadOnlyRow = 2;
// Gives at most three lines, which fill rows 2 to 4 and stay clear of the key text on row 6. The
// views point to string literals, so they remain valid after the call. An unusable table gives
// none, before its header is looked at.
std::vector<std::string_view> ReadOnlyLines(const table::TableFile& table) {
  if (!table.usable()) return {};
  switch (table.write_refusal()) {
    case table::WriteRefusal::kNone:
      return {};
    case table::WriteRefusal::kStructuralIndex:
      if (table.header().dialect == table::Dialect::kDbase4 ||
          table.header().dialect == table::Dialect::kDbase3)
        return {"Read only: its structural index (.MDX)", "would go stale. To write the table,",
                "start with --ignore-structural-index."};
      return {"Read only: its structural index (.CDX)", "would go stale. To write the table,",
              "start with --ignore-structural-index."};
    case table::WriteRefusal::kDialect:
      return {"Read only: dBase 7 tables are not", "written by this program."};
  }
  return {};
}

// The code page of the open table, below the text, and the key that reads
// it in another one (a list of these) above it.
constexpr int kCodePageRow = 19;
// Counted in screen columns. The longest line of the text above, on row 17, is exactly this wide.
constexpr size_t kInfoWidth = 40;
constexpr int kCodePageKeyRow = 6;
constexpr std::string_view kCodePageKeyText = "F8 reads it in another code page.";
constexpr platform::Key kCodePageKey = platform::Key::Extended(platform::scan::kF8);
constexpr const char* kSwitchCodePages[] = {
    "cp437",  "cp850",  "cp852",  "cp865",  "cp866",      "cp1250",
    "cp1251", "cp1252", "cp1253", "cp1254", "iso-8859-1", "iso-8859-15",
    "koi8-r", "utf-8",  "cp932",  "cp936",  "cp949",      "cp950",
};
// The longest name, "iso-8859-15", has 11 characters.
constexpr int kCodePageNameWidth = 12;
constexpr std::string_view kCodePageTitle = "[ CODE PAGE ]";

constexpr std::string_view kPressAnyKey = "Press any Key to continue";
constexpr std::string_view kTablePrompt = "Select dBase File to Examine";
constexpr int kTablePromptEnd = 53;
constexpr std::string_view kIndexPrompt = "Choose an index or [ESC]";
constexpr int kIndexPromptEnd = 51;
constexpr std::string_view kIndexTitle = "[ INDEX ]";
constexpr std::string_view kPackAnswerPreset = "N";

// The message a fatal failure leaves on standard error once the terminal
// has been restored (the session's exit restores it first).
std::string& FatalMessage() {
  // Built on the first call, which EndIfFatal makes before it registers PrintFatalMessage. Exit
  // undoes these in reverse order, so the string still exists when the message is printed.
  static std::string message;
  return message;
}

void PrintFatalMessage() {
  if (!FatalMessage().empty()) std::fputs(FatalMessage().c_str(), stderr);
}

}  // namespace

void ProgressWindow::Start(table::ProgressKind kind, int64_t total) {
  screen_.SetTitle(window_,
                   kind == table::ProgressKind::kPack ? kPackProgressTitle : kIndexProgressTitle);
  // A Start that follows another without an End between them replaces the window instead of
  // opening it twice.
  if (open_) screen_.CloseWindow(window_);
  screen_.OpenWindow(window_);
  open_ = true;
  screen_.GotoXY(26, 3);
  screen_.Write("Total Records to Process = " + std::to_string(total));
  screen_.Refresh();
}

void ProgressWindow::Step(int64_t record) {
  if (!open_) return;
  screen_.GotoXY(2, 3);
  // The text starts in column 2; with a record number of 8 digits it takes 14 + 8 + 2 = 24 columns
  // and ends in column 25, just before the total that Start wrote at 26.
  screen_.Write("Record Number " + std::to_string(record) + "  ");
  // Showing every record would cost more than the work on a big table.
  if (record % 64 == 0) screen_.Refresh();
}

void ProgressWindow::End() {
  if (!open_) return;
  // Brings out the last number written, which Step refreshes only at multiples of 64: after record
  // 100 the last refresh by Step was at 64.
  screen_.Refresh();
  screen_.CloseWindow(window_);
  open_ = false;
}

// Asks through the ordinary error box and then takes the key that was pressed there as the answer.
// Only "r" or "R" means another try.
bool TablepenApp::Sink::RetryWhenBusy(std::string_view detail) {
  std::string text(detail);
  text += ".\r\nR: try again; any other key: leave it.";
  Report(platform::kIoLocked, text);
  const platform::Key key = app_.screen_.error_box_key();
  return key == platform::Key::Char(U'r') || key == platform::Key::Char(U'R');
}

void TablepenApp::Sink::Notice(std::string_view text) { app_.screen_.NoticeBox(text); }

// The memo callback asks the table for its code page at each call, so memos opened after a switch
// with F8 use the new page.
TablepenApp::TablepenApp(platform::Session& session, platform::FileSystem& files,
                         platform::Clock& clock, CommandLine line,
                         const std::string& printer_destination)
    : session_(session),
      files_(files),
      line_(std::move(line)),
      screen_(session),
      sink_(screen_, *this),
      progress_(screen_, windows_.progress),
      table_(files, clock, sink_),
      select_list_(screen_, table_, windows_.select_list),
      form_(
          screen_, table_, windows_, select_list_,
          [this](table::MemoLines& lines) { return EditMemo(screen_, lines, table_.code_page()); }),
      grid_(screen_, table_, windows_, form_),
      printer_port_(OpenPrinterPort(printer_destination)),
      printer_(screen_, *printer_port_) {
  table_.set_progress(&progress_);
  // The command line checked the name.
  if (!line_.encoding.empty()) table_.set_given_code_page(*table::CodePage::Named(line_.encoding));
}

// Shows the screen again after each F8, so that the new code page can be seen at once; any other
// key leaves. Run calls this before a table is open, and then only the general text appears and F8
// leaves like the rest.
void TablepenApp::ShowInformation() {
  for (;;) {
    screen_.OpenWindow(windows_.information);
    for (const InfoLine& line : kInfoLines) {
      screen_.GotoXY(kInfoColumn, line.row);
      screen_.Write(line.text);
    }
    // Why the open table may not be written.
    int row = kReadOnlyRow;
    for (std::string_view text : ReadOnlyLines(table_)) {
      screen_.GotoXY(kInfoColumn, row++);
      screen_.Write(text);
    }
    if (table_.usable()) {
      // "Code page: cp1252 (byte 29 = 03h)" on the last free row, or on two
      // rows when it is longer than the text above; the key that changes it
      // above the text.
      screen_.GotoXY(kInfoColumn, kCodePageKeyRow);
      screen_.Write(kCodePageKeyText);
      // The text is UTF-8: a .cpg's name is the system's.
      const std::u32string text = platform::ReportTextToCodePoints(
          "Code page: " + table::DescribeCodePage(table_.code_page_choice()));
      // Cuts by columns, not by characters. The result is a view into the argument, so `text` has
      // to outlive it.
      const auto fitted = [](std::u32string_view part) {
        return part.substr(0, platform::CharsThatFit(part, static_cast<int>(kInfoWidth)));
      };
      // The example above has 33 columns and stays on row 19. A longer text is split before its
      // bracket: the name goes to row 18, free because the general text ends on row 17, and the
      // bracket to row 19 without the blank before it. With no " (" to split at, the text stays on
      // one row and is cut.
      const size_t split = text.find(U" (");
      if (platform::TextColumns(text) <= static_cast<int>(kInfoWidth) ||
          split == std::u32string::npos) {
        screen_.GotoXY(kInfoColumn, kCodePageRow);
        screen_.WriteChars(fitted(text));
      } else {
        screen_.GotoXY(kInfoColumn, kCodePageRow - 1);
        screen_.WriteChars(fitted(std::u32string_view(text).substr(0, split)));
        screen_.GotoXY(kInfoColumn, kCodePageRow);
        screen_.WriteChars(fitted(std::u32string_view(text).substr(split + 1)));
      }
    }
    screen_.OpenWindow(windows_.status_line);
    screen_.Write(std::string(27, ' '));
    screen_.Write(kPressAnyKey);
    const platform::Key key = screen_.ReadKey();
    screen_.CloseWindow(windows_.status_line);
    screen_.CloseWindow(windows_.information);
    if (!table_.usable() || key != kCodePageKey) return;
    SwitchCodePage();
  }
}

void TablepenApp::SwitchCodePage() {
  std::vector<std::string> names(std::begin(kSwitchCodePages), std::end(kSwitchCodePages));
  // Entries count from 1: "cp437" is 1 and "utf-8" is 14. A page that is not in the list starts
  // the bar on the first entry.
  int32_t start = 1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == table_.code_page().name()) start = static_cast<int32_t>(i) + 1;
  // The field picker's window is borrowed for this list. Its title is copied first, since SetTitle
  // replaces it, and put back even when nothing is chosen.
  const std::string field_title = windows_.field_picker.title;
  screen_.SetTitle(windows_.field_picker, kCodePageTitle);
  screen_.OpenWindow(windows_.field_picker);
  const int32_t chosen = PickList(screen_, names, kCodePageNameWidth, start);
  screen_.CloseWindow(windows_.field_picker);
  screen_.SetTitle(windows_.field_picker, field_title);
  if (chosen < 1) return;
  // Every name of the list is one the system has; one it lacked is left out.
  if (platform::StatusOr<table::CodePage> page =
          table::CodePage::Named(names[static_cast<size_t>(chosen - 1)]);
      page.ok()) {
    table_.SwitchCodePage(*page);
  }
}

// Returns an empty string when the user picks nothing, so that callers need not know the picker's
// own marker for it. The prompt is written in the current window, which is cleared again
// afterwards.
std::string TablepenApp::ChooseFile(std::string_view prompt, int last_column,
                                    std::string_view start_path, std::string_view pattern,
                                    bool navigation) {
  WriteRightAligned(screen_, prompt, last_column);
  screen_.OpenWindow(windows_.file_picker);
  std::string name = FilePicker(screen_, files_, start_path, pattern, navigation);
  screen_.CloseWindow(windows_.file_picker);
  screen_.ClrScr();
  if (name == kNothingChosen) name.clear();
  return name;
}

int TablepenApp::Run() {
  // Every way out that is not " Exit" still closes the table in order.
  session_.OnSignal([this](int) { CloseTable(); });
  session_.OnInputEnd([this]() { CloseTable(); });

  screen_.ClrScr();
  DefineAppWindows(screen_, windows_);
  if (!line_.browse) ShowInformation();

  screen_.OpenWindow(windows_.status_line);
  screen_.ClrScr();
  std::string table_name = line_.name_count >= 1
                               ? line_.table_name
                               : ChooseFile(kTablePrompt, kTablePromptEnd, "", "*.DBF", true);
  if (table_name.empty()) {
    screen_.CloseWindow(windows_.status_line);
    return 0;
  }
  table_.set_ignore_structural_index(line_.ignore_structural_index);
  // Neither call's outcome is tested here: a failure noted as fatal is acted on by EndIfFatal
  // below, once the read-only notice has been given.
  table_.Init(table_name);
  table_.Open();
  if (table_.write_refusal() != table::WriteRefusal::kNone)
    sink_.Notice(table::ReportedName(table_.path()) +
                 " is opened read only: " + table_.WriteRefusalReason());
  EndIfFatal();

  screen_.SetTitle(windows_.file_picker, kIndexTitle);
  std::string index_name;
  // With no name on the command line the index is picked as well, starting from the table's path.
  // With one name the table is used without an index, and with two the second is the index.
  if (line_.name_count == 0) {
    index_name = ChooseFile(kIndexPrompt, kIndexPromptEnd,
                            table_.path().empty() ? table_name : table_.path(), "*.NDX", false);
  } else if (line_.name_count >= 2) {
    index_name = line_.index_name;
  }
  if (!index_name.empty()) AttachIndex(index_name);
  screen_.CloseWindow(windows_.status_line);
  EndIfFatal();

  table_.SetMemoWidth(kMemoWidth);
  // Leaving the grid or form does not end the program; the menu follows as in a normal start.
  if (line_.browse) {
    EditAndBrowse(View::kGrid);
    EndIfFatal();
  }
  MenuLoop();
  CloseTable();
  return 0;
}

// `current` carries the last choice into the next round, so the menu opens on the action just
// done; std::max keeps that start at 1 or above. A result that matches no case does nothing, and
// the menu returns as long as it is below kMenuExit.
void TablepenApp::MenuLoop() {
  int current = kMenuEdit;
  do {
    screen_.OpenWindow(windows_.status_line);
    current = QZ_Pick_Line_Item(screen_, MenuItems(), kMenuItemSize, std::max(current, 1));
    screen_.CloseWindow(windows_.status_line);
    switch (current) {
      case kMenuEdit:
        EditAndBrowse(View::kForm);
        break;
      case kMenuAppend:
        form_.AppendScreen();
        break;
      case kMenuSelect:
        SelectAction(screen_, table_, windows_, select_list_, form_);
        break;
      case kMenuPrint:
        PrintAction(screen_, table_, windows_, form_, printer_);
        break;
      case kMenuPack:
        Pack();
        break;
      case kMenuInfo:
        ShowInformation();
        break;
      default:
        break;
    }
    EndIfFatal();
  } while (current < kMenuExit);
}

// Lets the user swap between form and grid without passing through the menu. The grid leads to the
// form only on kToForm, and the form to the grid only when EditScreen returns true; any other
// result returns to the caller, which makes its own EndIfFatal check.
void TablepenApp::EditAndBrowse(View first) {
  View view = first;
  while (true) {
    if (view == View::kGrid) {
      if (grid_.Run() != GridExit::kToForm) return;
      view = View::kForm;
    } else {
      if (!form_.EditScreen()) return;
      view = View::kGrid;
    }
    EndIfFatal();
  }
}

void TablepenApp::AttachIndex(const std::string& name) {
  // The program works with one index. The engine's list of names splits at
  // blanks and commas, which a path on this system may hold ("My Tables/"),
  // so such a name is opened whole.
  if (name.find_first_of(" ,") == std::string::npos) {
    table_.SetIndexes(name);
    return;
  }
  // Runs before the new index is opened, so each early return below leaves the table with no index
  // attached.
  table_.CloseIndexes();
  std::string path = table::IndexPathOf(files_, name);
  std::unique_ptr<table::TableIndex> index = table::OpenTableIndex(files_, sink_, path);
  if (!index) return;
  std::string expression = index->KeyExpression();
  // An index whose key expression cannot be used with this table is reported and dropped; `index`
  // still owns it and frees it on return.
  if (!table::KeyExpressionUsable(table_, expression)) {
    sink_.Report(table::kErrorFormula, expression);
    return;
  }
  // From here on the table owns the index.
  table_.AttachIndex(std::move(index));
}

bool TablepenApp::PackQuestion() {
  const int64_t count = table_.DeletedRecordCount();
  std::string question = " Remove " + std::to_string(count) +
                         (count == 1 ? " deleted record? " : " deleted records? ");
  screen_.SetTitle(windows_.prompt_box, "");
  screen_.OpenWindow(windows_.prompt_box);
  screen_.GotoXY(1, 1);
  screen_.Write(question);
  LineEditor answer(screen_);
  answer.set_stay_in_field(false);
  // The answer field starts right behind the question: " Remove 1 deleted record? " has 26
  // characters, so it stands in column 27.
  bool yes =
      IsYesAnswer(answer.EditLine(kPackAnswerPreset, static_cast<int>(question.size()) + 1, 1, 1));
  // An abort raised while answering ends with this question; left set, it could be taken for one
  // of a later entry.
  screen_.SetAbortFlag(false);
  screen_.CloseWindow(windows_.prompt_box);
  return yes;
}

void TablepenApp::Pack() {
  // One key too many after a Select must not remove records for good: the
  // user is asked first, with "N" preset (also with 0 deleted records, as
  // Pack also compacts the memo file and rebuilds the index).
  if (!PackQuestion()) return;
  // The open index is rebuilt with the table, from its own key expression
  // under its own name, and is the master index again.
  screen_.ClrScr();
  screen_.GotoXY(37, 12);
  screen_.Write("Packing");
  table_.Pack();
  screen_.ClrScr();
  // The entries hold record numbers, which packing can change, so an old list could lead to the
  // wrong record.
  select_list_.Reset();
  table_.GetRecord(table::kFirst);
}

// Shared by the signal handler, the end of input and the normal way out of Run.
void TablepenApp::CloseTable() { table_.Close(); }

// Keeps the first failure only, so that errors following from it do not hide the cause. Code 0
// stands for no failure.
void TablepenApp::NoteFatal(int code, std::string_view detail) {
  if (fatal_code_ != 0) return;
  fatal_code_ = code;
  fatal_detail_ = std::string(detail);
}

// Does nothing until a failure has been noted. The message has to be stored and its printing
// registered before Exit, which also passes the code on: code 5 with a detail gives "Runtime error
// 5" and the detail on a second line.
void TablepenApp::EndIfFatal() {
  if (fatal_code_ == 0) return;
  table_.CloseIndexes();
  std::string message = "Runtime error " + std::to_string(fatal_code_) + "\n";
  if (!fatal_detail_.empty()) message += fatal_detail_ + "\n";
  FatalMessage() = message;
  std::atexit(PrintFatalMessage);
  session_.Exit(fatal_code_);
}

}  // namespace viewer
