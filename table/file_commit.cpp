#include "table/file_commit.h"

#include <charconv>
#include <set>
#include <string_view>

namespace table {
namespace {

using platform::Status;

constexpr std::string_view kNewSuffix = "-new";
constexpr std::string_view kRecordSuffix = "-commit";
constexpr std::string_view kMagic = "tablepen commit ";
constexpr std::string_view kBuilding = "building";
constexpr std::string_view kReady = "ready";
constexpr std::string_view kFileTag = "file";
constexpr std::string_view kEnd = "end";

std::string NewName(const std::string& path) { return path + std::string(kNewSuffix); }

std::string Shown(const std::string& path) { return platform::BaseName(path); }

Status IoFailure(const std::string& what, const std::string& path, const Status& failure) {
  return Status::IoError(what + " " + Shown(path), failure.number());
}

// Writes `bytes` as the whole new file `path`, pushed to the disk when `sync`.
Status WriteWhole(platform::FileSystem& files, const std::string& path, const std::string& bytes,
                  bool sync) {
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kCreate);
  Status status = file.status();
  if (file.ok()) {
    status = (*file)->WriteAt(0, bytes.data(), bytes.size());
    if (status.ok() && sync) status = (*file)->Sync();
    Status closed = (*file)->Close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    (void)files.Remove(path);
    return IoFailure("cannot write", path, status);
  }
  return Status::Ok();
}

// Pushes the file to the disk and measures it.
platform::StatusOr<uint64_t> SyncedSize(platform::FileSystem& files, const std::string& path) {
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kRead);
  if (!file.ok()) return file.status();
  Status synced = (*file)->Sync();
  platform::StatusOr<uint64_t> size = synced.ok() ? (*file)->Size() : synced;
  (void)(*file)->Close();
  return size;
}

// The file's size; -1 when it cannot be opened or measured.
int64_t SizeOf(platform::FileSystem& files, const std::string& path) {
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kRead);
  if (!file.ok()) return -1;
  platform::StatusOr<uint64_t> size = (*file)->Size();
  (void)(*file)->Close();
  return size.ok() ? static_cast<int64_t>(*size) : -1;
}

Status SyncDirectories(platform::FileSystem& files, const std::set<std::string>& directories) {
  for (const std::string& directory : directories) {
    Status synced = files.SyncDirectory(directory);
    if (!synced.ok())
      return Status::IoError("cannot sync the directory " + directory, synced.number());
  }
  return Status::Ok();
}

struct ParsedRecord {
  std::string operation;
  bool ready = false;
  struct Item {
    int64_t size;
    std::string temp;
    std::string target;
  };
  std::vector<Item> items;
};

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    size_t next = line.find(separator, at);
    parts.push_back(line.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) break;
    at = next + 1;
  }
  return parts;
}

// Reads a record as Commit writes it; false for anything else.
bool ParseRecord(std::string_view text, ParsedRecord* out) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // The last line ends with a line end: an empty part after it.
  if (lines.size() < 4 || !lines.back().empty()) return false;
  lines.pop_back();
  if (lines.front().substr(0, kMagic.size()) != kMagic || lines.back() != kEnd) return false;
  out->operation = std::string(lines.front().substr(kMagic.size()));
  if (lines[1] == kReady) {
    out->ready = true;
  } else if (lines[1] != kBuilding) {
    return false;
  }
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    std::vector<std::string_view> fields = Split(lines[i], '\t');
    if (fields.size() != 4 || fields[0] != kFileTag || fields[2].empty() || fields[3].empty())
      return false;
    int64_t size = 0;
    auto [end, error] =
        std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), size);
    if (error != std::errc() || end != fields[1].data() + fields[1].size()) return false;
    out->items.push_back({size, std::string(fields[2]), std::string(fields[3])});
  }
  return !out->items.empty();
}

std::string NamesOf(const ParsedRecord& record) {
  std::string names;
  for (const auto& item : record.items) {
    if (!names.empty()) names += ", ";
    names += Shown(item.target);
  }
  return names;
}

}  // namespace

std::string CommitRecordPath(platform::FileSystem& files, const std::string& table_path) {
  return files.FollowLinks(table_path) + std::string(kRecordSuffix);
}

bool CommitPending(platform::FileSystem& files, const std::string& record_path) {
  return files.Exists(record_path) || files.Exists(NewName(record_path));
}

FileCommit::FileCommit(platform::FileSystem& files, std::string record_path, std::string operation)
    : files_(files), record_path_(std::move(record_path)), operation_(std::move(operation)) {}

FileCommit::~FileCommit() {
  if (open_) Abandon();
}

std::string FileCommit::Add(const std::string& target_in) {
  const std::string target = files_.FollowLinks(target_in);
  entries_.push_back({NewName(target), target});
  return entries_.back().temp;
}

Status FileCommit::WriteRecord(bool ready) {
  std::string text = std::string(kMagic) + operation_ + "\n";
  text += std::string(ready ? kReady : kBuilding) + "\n";
  for (const Entry& entry : entries_) {
    int64_t size = -1;
    if (ready) {
      platform::StatusOr<uint64_t> synced = SyncedSize(files_, entry.temp);
      if (!synced.ok()) return IoFailure("cannot sync", entry.temp, synced.status());
      size = static_cast<int64_t>(*synced);
    }
    text += std::string(kFileTag) + "\t" + std::to_string(size) + "\t" + entry.temp + "\t" +
            entry.target + "\n";
  }
  text += std::string(kEnd) + "\n";
  const std::string fresh = NewName(record_path_);
  // The building record only lets a later open remove new files a crash
  // left; lost in a power cut, it leaves them behind, harmless. Only the
  // ready record must be on the disk before anything is renamed.
  if (Status status = WriteWhole(files_, fresh, text, ready); !status.ok()) return status;
  if (Status renamed = files_.Rename(fresh, record_path_); !renamed.ok()) {
    rename_failed_ = true;
    (void)files_.Remove(fresh);
    return IoFailure("cannot rename", fresh, renamed);
  }
  if (!ready) return Status::Ok();
  return SyncDirectories(files_, {platform::DirectoryOf(record_path_)});
}

Status FileCommit::Begin() {
  for (const Entry& entry : entries_) {
    // A name that cannot be written into the record cannot be recovered.
    if (entry.temp.find_first_of("\t\n") != std::string::npos)
      return Status::InvalidArgument("a file name holds a tab or a line end: " + Shown(entry.temp));
    if (files_.Exists(entry.temp)) (void)files_.Remove(entry.temp);
  }
  open_ = true;
  Status status = WriteRecord(/*ready=*/false);
  if (!status.ok()) Abandon();
  return status;
}

Status FileCommit::Commit() {
  // Each new file takes the rights (and where allowed the owner) of the
  // one it replaces.
  for (const Entry& entry : entries_)
    if (files_.Exists(entry.target)) (void)files_.CopyPermissions(entry.target, entry.temp);
  // The new files' names go to the disk with the ready record's (one
  // directory sync), or before it where they lie elsewhere.
  std::set<std::string> directories;
  for (const Entry& entry : entries_) directories.insert(platform::DirectoryOf(entry.temp));
  std::set<std::string> elsewhere = directories;
  elsewhere.erase(platform::DirectoryOf(record_path_));
  if (Status status = SyncDirectories(files_, elsewhere); !status.ok()) {
    Abandon();
    return status;
  }
  if (Status status = WriteRecord(/*ready=*/true); !status.ok()) {
    Abandon();
    return status;
  }
  // At this point the commit is decided: a crash from here on is finished
  // by the next open.
  open_ = false;
  for (const Entry& entry : entries_) {
    Status renamed = files_.Rename(entry.temp, entry.target);
    if (!renamed.ok()) {
      rename_failed_ = true;
      return Status::IoError("cannot rename " + Shown(entry.temp) + " (the " + operation_ +
                                 " is finished when the table is next opened)",
                             renamed.number());
    }
  }
  if (Status status = SyncDirectories(files_, directories); !status.ok()) return status;
  // A removal lost in a power cut brings the record back with every new
  // file renamed already: the next open then only removes it.
  if (Status removed = files_.Remove(record_path_); !removed.ok())
    return IoFailure("cannot remove", record_path_, removed);
  return Status::Ok();
}

void FileCommit::Abandon() {
  for (const Entry& entry : entries_)
    if (files_.Exists(entry.temp)) (void)files_.Remove(entry.temp);
  (void)files_.Remove(NewName(record_path_));
  (void)files_.Remove(record_path_);
  (void)files_.SyncDirectory(platform::DirectoryOf(record_path_));
  open_ = false;
}

platform::StatusOr<RecoveryResult> RecoverCommit(platform::FileSystem& files,
                                                 const std::string& record_path) {
  RecoveryResult result;
  // A record that was being written never took effect.
  const std::string fresh = NewName(record_path);
  if (files.Exists(fresh)) (void)files.Remove(fresh);
  if (!files.Exists(record_path)) return result;
  platform::StatusOr<std::vector<uint8_t>> bytes = platform::ReadWholeFile(files, record_path);
  if (!bytes.ok()) return IoFailure("cannot read", record_path, bytes.status());
  ParsedRecord record;
  if (!ParseRecord(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                   &record))
    return Status::Corruption(Shown(record_path) + " is no commit record; it was left as it is");

  bool forward = record.ready;
  if (forward) {
    // Nothing renamed yet (every new file still there) and a new file not
    // as the record says: the old files are whole, keep them.
    bool all_there = true;
    bool all_sound = true;
    for (const auto& item : record.items) {
      int64_t size = SizeOf(files, item.temp);
      if (size < 0) all_there = false;
      if (size >= 0 && size != item.size) all_sound = false;
    }
    if (all_there && !all_sound) forward = false;
  }
  std::set<std::string> directories;
  for (const auto& item : record.items) {
    directories.insert(platform::DirectoryOf(item.temp));
    if (!files.Exists(item.temp)) continue;
    Status moved = forward ? files.Rename(item.temp, item.target) : files.Remove(item.temp);
    if (!moved.ok())
      return IoFailure(forward ? "cannot rename" : "cannot remove", item.temp, moved);
  }
  if (Status status = SyncDirectories(files, directories); !status.ok()) return status;
  if (Status removed = files.Remove(record_path); !removed.ok())
    return IoFailure("cannot remove", record_path, removed);
  if (Status status = SyncDirectories(files, {platform::DirectoryOf(record_path)}); !status.ok())
    return status;
  result.action = forward ? Recovery::kRolledForward : Recovery::kRolledBack;
  result.message = forward
                       ? "finished the interrupted " + record.operation + " of " + NamesOf(record)
                       : "undid the unfinished " + record.operation + " of " + NamesOf(record) +
                             "; the old files are kept";
  return result;
}

}  // namespace table
