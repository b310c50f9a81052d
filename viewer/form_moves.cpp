#include "viewer/form_moves.h"

#include <algorithm>

namespace viewer {
namespace {

using platform::Key;
namespace ch = platform::ch;
namespace scan = platform::scan;

bool IsNextFieldKey(Key key) {
  return key == Key::Char(ch::kEnter) || key == Key::Char(ch::kTab) ||
         key == Key::Extended(scan::kRight) || key == Key::Extended(scan::kDown);
}

int BottomField(FormPage page, int rows, int field_count) {
  return std::min(page.top + rows - 1, field_count);
}

}  // namespace

Key AsFormKey(Key key) { return !key.extended() && key.code >= 32 ? Key::Char(ch::kEnter) : key; }

FormMove MoveForKey(FormPage page, int rows, int field_count, Key key) {
  FormPage& p = page;
  if (IsNextFieldKey(key)) {
    if (p.current < field_count) {
      ++p.current;
      if (p.current > p.top + rows - 1) {
        ++p.top;
        return {page, FormStep::kRedraw};
      }
    }
    return {page, FormStep::kEdit};
  }
  if (key == Key::Extended(scan::kUp)) {
    if (p.current > 1) {
      --p.current;
      if (p.current < p.top) {
        p.top = p.current;
        return {page, FormStep::kRedraw};
      }
    }
    return {page, FormStep::kEdit};
  }
  if (key == Key::Extended(scan::kPgUp)) {
    if (p.current != p.top) {
      p.current = p.top;
      return {page, FormStep::kEdit};
    }
    if (p.current == 1) return {page, FormStep::kExit};
    // The cursor stays on its field while that is on the page before; a
    // field the page no longer reaches hands the cursor to its top.
    p.top = std::max(1, p.top - rows);
    if (p.current > p.top + rows - 1) p.current = p.top;
    return {page, FormStep::kRedraw};
  }
  if (key == Key::Extended(scan::kPgDn)) {
    const int bottom = BottomField(page, rows, field_count);
    if (p.current != bottom) {
      p.current = bottom;
      return {page, FormStep::kEdit};
    }
    if (p.current == field_count) return {page, FormStep::kExit};
    // The cursor goes to the new top field when its own field left the
    // page, else (the last page, which never runs past the last field) it
    // stays on its field.
    p.top = std::max(1, std::min(p.top + rows, field_count - rows + 1));
    return {page, FormStep::kRedraw};
  }
  if (key == Key::Extended(scan::kF9)) return {page, FormStep::kShowDeletedMark};
  if (key == Key::Extended(scan::kF10) || key == Key::Char(ch::kEsc))
    return {page, FormStep::kExit};
  return {page, FormStep::kEdit};
}

bool PassesOver(FormPage page, int rows, int field_count, Key key) {
  if (IsNextFieldKey(key)) return page.current < field_count;
  if (key == Key::Extended(scan::kUp)) return page.current > 1;
  if (key == Key::Extended(scan::kPgUp)) return page.current != page.top || page.top > 1;
  if (key == Key::Extended(scan::kPgDn)) {
    const int bottom = BottomField(page, rows, field_count);
    return page.current != bottom || bottom < field_count;
  }
  return false;
}

}  // namespace viewer
