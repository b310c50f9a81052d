#include "viewer/file_picker.h"

#include <algorithm>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "table/code_page.h"
#include "table/table_text.h"
#include "viewer/pick_list.h"

namespace viewer {
namespace {

constexpr std::string_view kDirLabel = "Dir = ";
constexpr std::string_view kElided = "...";

// One entry of the list: the name on disk and what kind it is.
struct Entry {
  std::string name;
  bool is_directory = false;
};

// File names are UTF-8: the list and the "Dir = " row show their own
// characters (bytes that are no UTF-8 as the replacement glyph).
table::CodePage FileNamePage() {
  platform::StatusOr<table::CodePage> utf8 = table::CodePage::Named("utf-8");
  return utf8.ok() ? *utf8 : table::CodePage();
}

// The first bytes of `name` that fit into `columns` columns, never a
// character cut in two.
std::string CutToColumns(const table::CodePage& page, const std::string& name, size_t columns) {
  return name.substr(0, table::PrefixWithin(page, name, static_cast<int>(columns)));
}

// The directory as ListDirectory takes it: without the closing "/" (except
// for the root).
std::string ListPath(const std::string& directory) {
  if (directory.size() > 1 && directory.back() == '/')
    return directory.substr(0, directory.size() - 1);
  return directory;
}

std::string WithSlash(std::string directory) {
  if (directory.empty()) return "./";
  if (directory.back() != '/') directory.push_back('/');
  return directory;
}

// Collects the list: files matching the pattern, then (with navigation) the
// subdirectories; each group sorted by its bytes; at most 512 entries.
std::vector<Entry> CollectEntries(const std::vector<platform::DirEntry>& listed,
                                  std::string_view pattern, bool navigation_allowed, bool at_root) {
  std::vector<Entry> files, directories;
  for (const platform::DirEntry& item : listed) {
    if (item.name.empty() || item.name == ".") continue;
    if (item.name[0] == '.') continue;  // hidden; ".." is added below
    if (item.is_directory) {
      directories.push_back(Entry{item.name, true});
    } else if (MatchesPattern(pattern, item.name)) {
      files.push_back(Entry{item.name, false});
    }
  }
  auto by_name = [](const Entry& a, const Entry& b) { return a.name < b.name; };
  std::sort(files.begin(), files.end(), by_name);
  std::vector<Entry> entries = std::move(files);
  if (navigation_allowed) {
    std::sort(directories.begin(), directories.end(), by_name);
    // ".." is listed first in its group, as the byte order puts it; the
    // root has no parent.
    if (!at_root) entries.push_back(Entry{"..", true});
    entries.insert(entries.end(), directories.begin(), directories.end());
  }
  if (entries.size() > kMaxPickerEntries) entries.resize(kMaxPickerEntries);
  return entries;
}

// The "Dir = " line: the path, or its tail after "..." when it is longer
// than the row has room for.
std::u32string DirectoryLine(int inside_width, const std::string& directory) {
  const int room = inside_width - 1 - static_cast<int>(kDirLabel.size());
  std::u32string shown = table::TableToScreen(FileNamePage(), directory);
  if (room > static_cast<int>(kElided.size()) && platform::TextColumns(shown) > room) {
    // The tail that fits after the "...".
    size_t from = 0;
    while (platform::TextColumns(std::u32string_view(shown).substr(from)) >
           room - static_cast<int>(kElided.size()))
      ++from;
    shown = U"..." + shown.substr(from);
  }
  std::u32string line = platform::Cp437ToCodePoints(kDirLabel) + shown;
  return FitColumns(line, std::max(room + static_cast<int>(kDirLabel.size()), 0));
}

void ShowDirectory(Screen& screen, const std::string& directory, int row) {
  screen.PutChars(2, row, DirectoryLine(screen.current_window().InsideWidth(), directory));
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative glob with backtracking to the last "*".
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || platform::AsciiUpper(static_cast<uint8_t>(pattern[p])) ==
                                         platform::AsciiUpper(static_cast<uint8_t>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string EnterDirectory(const std::string& directory, const std::string& name) {
  const std::string path = directory + "/" + name;
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(i, slash - i);
    i = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (const std::string& part : parts) out += part + "/";
  return out.empty() ? "./" : out;
}

std::string FilePicker(Screen& screen, platform::FileSystem& files, std::string_view start_path,
                       std::string_view pattern, bool navigation_allowed) {
  const WindowCornerSet corners = screen.WindowCorners();
  if (corners.x2 - corners.x1 < 16 || corners.y2 - corners.y1 < 7) {
    screen.ErrorBox(kErrorWindowTooSmall, kWindowTooSmallText);
    return std::string();
  }
  const WindowColourSet colours = screen.WindowColours();
  Window list;  // defined for each directory, as wide as its names need
  const int dir_row = corners.y2 - corners.y1 - 1;
  // The widest name the list can show inside the window, frame and margin kept.
  const size_t widest = static_cast<size_t>(std::max(corners.x2 - corners.x1 - 5, 12));

  std::string directory;
  if (!start_path.empty()) directory = platform::DirectoryOf(std::string(start_path));
  if (directory.empty()) directory = files.CurrentDirectory();
  directory = WithSlash(directory);

  std::string file_name;
  bool chosen_file = false;
  for (;;) {
    ShowDirectory(screen, directory, dir_row);
    std::vector<platform::DirEntry> listed;
    platform::StatusOr<std::vector<platform::DirEntry>> read =
        files.ListDirectory(ListPath(directory));
    if (read.ok()) {
      listed = std::move(read).value();
    } else {
      // A directory that cannot be read: say so and list nothing, so the
      // user can still go back up (or leave with ESC).
      screen.ErrorBox(read.status().number(), directory);
    }
    std::vector<Entry> entries =
        CollectEntries(listed, pattern, navigation_allowed, directory == "/");
    int32_t chosen = 0;
    if (!entries.empty()) {
      const table::CodePage page = FileNamePage();
      std::vector<std::string> names;
      std::vector<size_t> name_columns;
      names.reserve(entries.size());
      size_t longest = kPickerNameWidth;
      for (const Entry& entry : entries) {
        names.push_back(entry.name + (entry.is_directory ? "/" : ""));
        name_columns.push_back(static_cast<size_t>(table::TextColumns(page, names.back())));
        longest = std::max(longest, name_columns.back());
      }
      // Longer names widen the list as far as the window allows; a name
      // still cut shows whole on the "Dir = " row while it is highlighted.
      const size_t width = std::min(longest, widest);
      std::vector<std::string> shown;
      shown.reserve(names.size());
      for (const std::string& name : names) shown.push_back(CutToColumns(page, name, width));
      const int list_x2 = corners.x1 + 15 + static_cast<int>(width - kPickerNameWidth);
      screen.DefineWindow(
          list,
          WindowLayout{corners.x1 + 1, corners.y1 + 1, list_x2, corners.y2 - 3,
                       colours.highlight_text, colours.highlight_background, colours.frame_colour,
                       colours.text_colour, colours.background, true, "", true});
      const int inside_width = screen.current_window().InsideWidth();
      bool full_name_shown = false;
      auto show_full_name = [&](int32_t item) {
        const bool cut = name_columns[static_cast<size_t>(item - 1)] > width;
        if (!cut && !full_name_shown) return;
        full_name_shown = cut;
        const std::u32string line = DirectoryLine(
            inside_width,
            cut ? directory + entries[static_cast<size_t>(item - 1)].name : directory);
        const uint8_t attr = screen.TextAttr();
        screen.TextColor(colours.text_colour);
        screen.TextBackground(colours.background);
        screen.PutCharsAt(corners.x1 + 2, corners.y1 + dir_row, line);
        screen.SetTextAttr(attr);
      };
      screen.OpenWindow(list);
      chosen = PickList(screen, shown, static_cast<int>(width) + 1, 1, show_full_name, page);
      screen.CloseWindow(list);
      screen.ClrScr();
    }
    if (chosen < 1 || chosen > static_cast<int32_t>(entries.size())) break;
    const Entry& entry = entries[static_cast<size_t>(chosen - 1)];
    if (entry.is_directory) {
      directory = EnterDirectory(directory, entry.name);
      continue;
    }
    file_name = entry.name;
    const size_t dot = file_name.rfind('.');
    if (dot != std::string::npos && dot > 0) file_name.resize(dot);
    chosen_file = true;
    break;
  }
  if (!chosen_file) return std::string(kNothingChosen);
  return WithSlash(directory) + file_name;
}

}  // namespace viewer
