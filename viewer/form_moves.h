// How the record form's cursor moves between fields: a pure function from
// the page on show and the key that ended a field entry to the next page and
// what the form does next. No drawing and no key reading here; RecordForm
// draws and reads, these decide.
//
// A page shows `rows` fields from `top`; the cursor is on `current`.
// REQUIRES for each function: 1 <= rows <= field_count and
// top <= current <= min(top + rows - 1, field_count).
#ifndef VIEWER_FORM_MOVES_H_
#define VIEWER_FORM_MOVES_H_

#include "platform/keys.h"

namespace viewer {

struct FormPage {
  int top = 1;      // the field on the first row
  int current = 1;  // the field being edited
  bool operator==(const FormPage&) const = default;
};

enum class FormStep {
  kEdit,             // edit `current` (the same field or another on the page)
  kRedraw,           // the page scrolled: draw it, then edit `current`
  kShowDeletedMark,  // F9 flipped the record's deletion: show it, edit the same field
  kExit,             // leave the form
};

struct FormMove {
  FormPage page;
  FormStep step = FormStep::kEdit;
  bool operator==(const FormMove&) const = default;
};

// An ordinary character of code 32 or more ended the entry by filling the
// field: it counts as Enter. Every other key is itself.
platform::Key AsFormKey(platform::Key key);

// The move `key` makes: Enter, Tab, Right and Down go to the next field
// (scrolling by one past the page, staying on the last field); Up to the
// previous one (scrolling back by one, never before field 1); PgUp to the
// top field, or from there a page back (leaving the form on field 1); PgDn
// to the page's bottom field, or from there a page on (never starting after
// field_count - rows + 1; leaving the form on the last field); F9 shows the
// deletion mark; F10 and ESC leave; any other key edits the same field again.
FormMove MoveForKey(FormPage page, int rows, int field_count, platform::Key key);

// Whether repeating `key` (as AsFormKey gives it) on a field that has no
// entry takes the cursor elsewhere within the form. PgUp and PgDn count
// only where they stay inside the form: repeated where they would leave it,
// the key that left the last form would leave every next one.
bool PassesOver(FormPage page, int rows, int field_count, platform::Key key);

}  // namespace viewer

#endif  // VIEWER_FORM_MOVES_H_
