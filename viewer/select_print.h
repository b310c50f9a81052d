// The menu's " Select" and " Print".
//
// Select: the user picks a field and types a criterion; the records whose
// field begins with it are listed, sorted, with "- APPEND -" last; a chosen
// record opens in the selected-record screen, the append entry a new one.
// Print: the user picks fields one by one; they are printed as columns, one
// line per record in index order, with a heading on every page.
#ifndef VIEWER_SELECT_PRINT_H_
#define VIEWER_SELECT_PRINT_H_

#include <string>
#include <vector>

#include "table/table_file.h"
#include "viewer/app_windows.h"
#include "viewer/pick_list.h"
#include "viewer/print_device.h"
#include "viewer/record_form.h"
#include "viewer/screen.h"
#include "viewer/select_list.h"

namespace viewer {

constexpr size_t kMaxSelectFieldName = 12;

// The fields of `table` as the field picker lists them.
std::vector<FieldChoice> FieldChoices(const table::TableFile& table);

// The select action. `form` edits the chosen record and is the line editor
// of the criterion entry.
void SelectAction(Screen& screen, table::TableFile& table, AppWindows& windows, SelectList& list,
                  RecordForm& form);

// The print action; the output goes to `device`. `editor` asks the question.
void PrintAction(Screen& screen, table::TableFile& table, AppWindows& windows, LineEditor& editor,
                 PrintDevice& device);

}  // namespace viewer

#endif  // VIEWER_SELECT_PRINT_H_
