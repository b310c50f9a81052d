/*
 * Carries out the menu's record selection and its column printing. Selecting asks for a field and
 * a criterion, then alternates between the list and the record screen until the list is left
 * without a choice. Printing gathers columns through the same field picker, asks for confirmation
 * and sends the table record by record through a pager to the device. Both draw in the caller's
 * shared windows, so each path out closes the windows it opened.
 */
#include "viewer/select_print.h"

#include "table/field_text.h"
#include "table/table_text.h"
#include "viewer/print_job.h"

namespace viewer {
std::vector<FieldChoice> FieldChoices(const table::TableFile& table) {
  std::vector<FieldChoice> choices;
  for (const table::FieldInfo& field : table.fields())
    choices.push_back(FieldChoice{field.name, field.type});
  return choices;
}

void SelectAction(Screen& screen, table::TableFile& table, AppWindows& windows, SelectList& list,
                  RecordForm& form) {
  std::string field =
      FieldPicker(screen, windows.field_picker, FieldChoices(table), false, table.code_page())
          .substr(0, kMaxSelectFieldName);
  if (field.empty()) return;

  // Typing beyond the end of the criterion beeps instead of ending the entry.
  bool stay = form.stay_in_field();
  form.set_stay_in_field(true);
  screen.SetTitle(windows.prompt_box, "[ Search Criteria ]");
  screen.OpenWindow(windows.prompt_box);
  screen.GotoXY(1, 1);
  screen.Write("Enter select criteria:");
  // The criterion is compared with the table's bytes: typed in its code
  // page (ASCII in a double-byte one, whose text the form does not edit).
  if (table.code_page().kind() != table::CodePageKind::kDoubleByte)
    form.set_code_page(table.code_page());
  std::string criterion = form.EditLine("", 8, 2, 20).substr(0, kMaxSelectCriterion);
  form.set_code_page(table::CodePage());
  form.set_stay_in_field(stay);
  screen.CloseWindow(windows.prompt_box);
  // Tested only after the window is closed and the form has its settings back, so an abandoned
  // entry leaves neither behind.
  if (screen.AbortFlag()) return;

  list.Reset();
  bool chosen = false;
  // The first pass builds the list; later passes show the same entries again. Even without a match
  // Build adds the append entry, so built() turns true. If the list is reset in between, the next
  // pass builds it anew.
  do {
    screen.OpenWindow(windows.status_line);
    screen.Write(std::string(22, ' '));
    screen.Write("ESC to Exit,  RETURN to Select Entry");
    if (!list.built()) {
      // One field is both key and display, so the list is sorted by the field that was matched.
      chosen = list.Build(field, criterion, field);
    } else {
      screen.OpenWindow(windows.select_list);
      chosen = list.Choose();
      screen.CloseWindow(windows.select_list);
    }
    screen.CloseWindow(windows.status_line);
    if (chosen) form.SelectedRecordScreen(list.append_chosen());
  } while (chosen);
  list.Reset();
}

void PrintAction(Screen& screen, table::TableFile& table, AppWindows& windows, LineEditor& editor,
                 PrintDevice& device) {
  screen.OpenWindow(windows.print_fields);
  screen.WriteLn("Print the following fields  (Select from menu)");
  std::vector<PrintColumn> columns;
  std::vector<int> numbers;
  while (columns.size() < static_cast<size_t>(kMaxPrintFields)) {
    std::string name =
        FieldPicker(screen, windows.field_picker, FieldChoices(table), false, table.code_page());
    if (name.empty()) break;
    // Cut between characters, never inside one.
    size_t end = 0;
    for (size_t start : table::CharacterStarts(table.code_page(), name))
      if (start <= kPrintNameLength) end = start;
    PrintColumn column{name.substr(0, end), 0};
    screen.WriteChars(table::TableToScreen(table.code_page(), column.name) + U" ");
    // The lookup takes the uncut name; only the heading uses the cut one.
    table.FieldGet(name);
    column.width = table.current_field().length;
    columns.push_back(column);
    numbers.push_back(table.current_field().number);
  }
  if (columns.empty()) {
    screen.CloseWindow(windows.print_fields);
    return;
  }

  screen.SetTitle(windows.prompt_box, "");
  screen.OpenWindow(windows.prompt_box);
  screen.GotoXY(1, 2);
  screen.Write(" Do you want to print this?");
  bool yes = IsYesAnswer(editor.EditLine("", 29, 2, 1));
  screen.CloseWindow(windows.prompt_box);
  if (!yes) {
    screen.CloseWindow(windows.print_fields);
    return;
  }

  // An abort left from an earlier job would end the loop below before its first record.
  device.SetPrinterAbort(false);
  PrintPager pager(
      columns, [&device](std::string_view piece) { device.Write(piece); },
      PrintMeasure(table.code_page()));
  // Printed before any record is read, so an empty table still gives a heading.
  pager.Heading();
  table.GetRecord(table::kFirst);
  std::vector<std::string> texts(columns.size());
  while (!table.eof() && !device.PrinterAbort()) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      // The binary types print as the form shows them, not as their bytes.
      std::optional<std::string> typed =
          numbers[i] > 0 ? table::TypedScreenText(table, numbers[i]) : std::nullopt;
      // A field number of 0 gives an empty text, which keeps `texts` in step with `columns`.
      texts[i] = typed ? *typed : numbers[i] > 0 ? table.FieldGetN(numbers[i]) : std::string();
    }
    pager.Record(texts);
    table.GetRecord(table::kNext);
  }
  device.EndJob();
  screen.CloseWindow(windows.print_fields);
}

}  // namespace viewer
