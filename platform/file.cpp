#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace platform {

int IoCodeOfErrno(int error, int fallback) {
  switch (error) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kIoAccessDenied;
    case EEXIST:
      return kIoFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoWriteFault;
    default:
      return fallback;
  }
}

namespace {

// The errno each I/O result code stands for in messages.
// clang-format off
constexpr struct {
  int code;
  int error;
} kCodeErrors[] = {
    {kIoFileNotFound, ENOENT},
    {kIoPathNotFound, ENOENT},
    {kIoTooManyFiles, EMFILE},
    {kIoAccessDenied, EACCES},
    {kIoFileExists,   EEXIST},
    {kIoReadFault,    EIO},
    {kIoWriteFault,   ENOSPC},
};
// clang-format on

// The codes whose cause the path itself can show (kIoOk: a failure of no
// known code); faults while reading or writing an open file cannot.
bool IsProbedCode(int code) {
  return code == kIoOk || code == kIoFileNotFound || code == kIoPathNotFound ||
         code == kIoAccessDenied;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }
  PosixFile(const PosixFile&) = delete;  // it owns the descriptor
  PosixFile& operator=(const PosixFile&) = delete;

  int ReadAt(uint64_t offset, void* buffer, size_t count, size_t* done) override {
    *done = 0;
    if (fd_ < 0) return kIoFileNotOpen;
    auto* out = static_cast<uint8_t*>(buffer);
    while (*done < count) {
      ssize_t n = pread(fd_, out + *done, count - *done, static_cast<off_t>(offset + *done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return IoCodeOfErrno(errno, kIoReadFault);
      }
      if (n == 0) break;
      *done += static_cast<size_t>(n);
    }
    return kIoOk;
  }

  int WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* done) override {
    *done = 0;
    if (fd_ < 0) return kIoFileNotOpen;
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (*done < count) {
      ssize_t n = append_
                      ? write(fd_, in + *done, count - *done)
                      : pwrite(fd_, in + *done, count - *done, static_cast<off_t>(offset + *done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return IoCodeOfErrno(errno, kIoWriteFault);
      }
      if (n == 0) return kIoWriteFault;
      *done += static_cast<size_t>(n);
    }
    return kIoOk;
  }

  int Size(uint64_t* size) override {
    if (fd_ < 0) return kIoFileNotOpen;
    struct stat info;
    if (fstat(fd_, &info) != 0) return IoCodeOfErrno(errno, kIoReadFault);
    *size = static_cast<uint64_t>(info.st_size);
    return kIoOk;
  }

  int Truncate(uint64_t size) override {
    if (fd_ < 0) return kIoFileNotOpen;
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return IoCodeOfErrno(errno, kIoWriteFault);
    return kIoOk;
  }

  int Sync() override {
    if (fd_ < 0) return kIoFileNotOpen;
    if (fsync(fd_) != 0 && errno != EINVAL) return IoCodeOfErrno(errno, kIoWriteFault);
    return kIoOk;
  }

  int Close() override {
    if (fd_ < 0) return kIoFileNotOpen;
    int result = close(fd_) == 0 ? kIoOk : IoCodeOfErrno(errno, kIoWriteFault);
    fd_ = -1;
    return result;
  }

  void set_append(bool append) { append_ = append; }

 private:
  int fd_;
  bool append_ = false;
};

class PosixFileSystem : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    if (path.empty()) return kIoFileNotFound;
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead:
        flags |= O_RDONLY;
        break;
      case OpenMode::kReadWrite:
        flags |= O_RDWR;
        break;
      case OpenMode::kCreate:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
      case OpenMode::kCreateExclusive:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
      case OpenMode::kAppend:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    }
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return IoCodeOfErrno(errno, kIoFileNotFound);
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      close(fd);
      return kIoAccessDenied;
    }
    auto opened = std::make_unique<PosixFile>(fd);
    opened->set_append(mode == OpenMode::kAppend);
    *file = std::move(opened);
    return kIoOk;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) return IoCodeOfErrno(errno, kIoAccessDenied);
    return kIoOk;
  }

  int Remove(const std::string& path) override {
    if (unlink(path.c_str()) != 0) return IoCodeOfErrno(errno, kIoAccessDenied);
    return kIoOk;
  }

  bool Exists(const std::string& path) override {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
  }

  int CopyPermissions(const std::string& from, const std::string& to) override {
    struct stat info;
    if (stat(from.c_str(), &info) != 0) return IoCodeOfErrno(errno, kIoFileNotFound);
    // Owner and group first (changing them may clear the set-id bits). Only
    // the superuser may give a file away; others may still set a group they
    // belong to, else the file keeps the caller's.
    if (chown(to.c_str(), info.st_uid, info.st_gid) != 0 &&
        chown(to.c_str(), static_cast<uid_t>(-1), info.st_gid) != 0) {
    }
    if (chmod(to.c_str(), info.st_mode & 07777) != 0) return IoCodeOfErrno(errno, kIoAccessDenied);
    return kIoOk;
  }

  std::string FollowLinks(const std::string& path) override {
    std::string at = path;
    // A loop of links ends the walk where it stands (the rename then fails
    // or replaces that link, as it would have done anyway).
    for (int hop = 0; hop < 40; ++hop) {
      struct stat info;
      if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
      std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
      ssize_t length = readlink(at.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
      target.resize(static_cast<size_t>(length));
      // A relative target is taken from the link's own directory.
      at = target.front() == '/' ? target : JoinPath(DirectoryOf(at), target);
    }
    return at;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  std::string FailureReason(const std::string& path, int code) override {
    if (!IsProbedCode(code)) return IoCodeReason(code);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) {
      if (!path.empty() && (errno == ENOENT || errno == ENOTDIR || errno == EACCES ||
                            errno == ENAMETOOLONG || errno == ELOOP))
        return std::strerror(errno);
      return IoCodeReason(code);
    }
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    // A file that cannot be opened for reading, or (after a refused write)
    // for writing, says why.
    for (int flags : {O_RDONLY, O_RDWR}) {
      if (flags == O_RDWR && code != kIoAccessDenied) break;
      int fd = open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return std::strerror(errno);
      close(fd);
    }
    return IoCodeReason(code);
  }

  int ListDirectory(const std::string& path, std::vector<DirEntry>* entries) override {
    entries->clear();
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return IoCodeOfErrno(errno, kIoPathNotFound);
    while (dirent* entry = readdir(dir)) {
      DirEntry item;
      item.name = entry->d_name;
      item.is_directory = IsDirectory(JoinPath(path.empty() ? "." : path, item.name));
      entries->push_back(std::move(item));
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return kIoOk;
  }

  std::string CurrentDirectory() override {
    std::string buffer(4096, '\0');
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
  }
};

}  // namespace

FileSystem& PosixFiles() {
  static PosixFileSystem files;
  return files;
}

// ---------------------------------------------------------------------------
// Memory files.

class MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem* owner, std::shared_ptr<std::vector<uint8_t>> bytes, bool writable,
             bool append)
      : owner_(owner), bytes_(std::move(bytes)), writable_(writable), append_(append) {}

  int ReadAt(uint64_t offset, void* buffer, size_t count, size_t* done) override {
    *done = 0;
    if (!bytes_) return kIoFileNotOpen;
    if (owner_->fail_reads_) return kIoReadFault;
    if (offset >= bytes_->size()) return kIoOk;
    size_t n = std::min<uint64_t>(count, bytes_->size() - offset);
    std::memcpy(buffer, bytes_->data() + offset, n);
    *done = n;
    return kIoOk;
  }

  int WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* done) override {
    *done = 0;
    if (!bytes_) return kIoFileNotOpen;
    if (!writable_) return kIoAccessDenied;
    if (append_) offset = bytes_->size();
    size_t n = count;
    if (owner_->write_budget_) {
      n = std::min(n, *owner_->write_budget_);
      *owner_->write_budget_ -= n;
    }
    if (offset + n > bytes_->size()) bytes_->resize(offset + n);
    if (n > 0) std::memcpy(bytes_->data() + offset, buffer, n);
    *done = n;
    return n == count ? kIoOk : kIoWriteFault;
  }

  int Size(uint64_t* size) override {
    if (!bytes_) return kIoFileNotOpen;
    *size = bytes_->size();
    return kIoOk;
  }

  int Truncate(uint64_t size) override {
    if (!bytes_) return kIoFileNotOpen;
    if (!writable_) return kIoAccessDenied;
    bytes_->resize(size);
    return kIoOk;
  }

  int Sync() override { return bytes_ ? kIoOk : kIoFileNotOpen; }

  int Close() override {
    if (!bytes_) return kIoFileNotOpen;
    bytes_.reset();
    return kIoOk;
  }

 private:
  MemoryFileSystem* owner_;
  std::shared_ptr<std::vector<uint8_t>> bytes_;
  bool writable_;
  bool append_;
};

int MemoryFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  if (path.empty()) return kIoFileNotFound;
  auto found = files_.find(path);
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadWrite:
      if (found == files_.end()) return kIoFileNotFound;
      break;
    case OpenMode::kCreate:
      if (found == files_.end())
        found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      found->second->clear();
      break;
    case OpenMode::kCreateExclusive:
      if (found != files_.end()) return kIoFileExists;
      found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      break;
    case OpenMode::kAppend:
      if (found == files_.end())
        found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      break;
  }
  *file = std::make_unique<MemoryFile>(this, found->second, mode != OpenMode::kRead,
                                       mode == OpenMode::kAppend);
  return kIoOk;
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  if (fail_renames_) return kIoAccessDenied;
  if (!fail_renames_from_.empty() && from == fail_renames_from_) return kIoAccessDenied;
  auto found = files_.find(from);
  if (found == files_.end()) return kIoFileNotFound;
  auto bytes = found->second;
  files_.erase(found);
  files_[to] = std::move(bytes);
  return kIoOk;
}

int MemoryFileSystem::Remove(const std::string& path) {
  return files_.erase(path) != 0 ? kIoOk : kIoFileNotFound;
}

bool MemoryFileSystem::Exists(const std::string& path) { return Has(path) || IsDirectory(path); }

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  if (path.empty() || path == ".") return true;
  for (const auto& [name, bytes] : files_)
    if (DirectoryOf(name) == path) return true;
  return false;
}

int MemoryFileSystem::ListDirectory(const std::string& path, std::vector<DirEntry>* entries) {
  entries->clear();
  std::string dir = (path == ".") ? "" : path;
  for (const auto& [name, bytes] : files_)
    if (DirectoryOf(name) == dir) entries->push_back(DirEntry{BaseName(name), false});
  return kIoOk;
}

std::vector<uint8_t>& MemoryFileSystem::Bytes(const std::string& path) {
  auto& slot = files_[path];
  if (!slot) slot = std::make_shared<std::vector<uint8_t>>();
  return *slot;
}

// ---------------------------------------------------------------------------
// Path helpers.

std::string IoCodeReason(int code) {
  for (const auto& entry : kCodeErrors)
    if (entry.code == code) return std::strerror(entry.error);
  return "";
}

std::string FileSystem::FailureReason(const std::string& path, int code) {
  if (!IsProbedCode(code)) return IoCodeReason(code);
  if (IsDirectory(path)) return std::strerror(EISDIR);
  if (!Exists(path)) return std::strerror(ENOENT);
  return IoCodeReason(code);
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::optional<std::string> FindNoCase(FileSystem& files, const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (files.Exists(path) && !files.IsDirectory(path)) return path;
  std::string directory = DirectoryOf(path);
  std::string wanted = AsciiUpper(BaseName(path));
  std::vector<DirEntry> entries;
  if (files.ListDirectory(directory.empty() ? "." : directory, &entries) != kIoOk)
    return std::nullopt;
  for (const DirEntry& entry : entries)
    if (!entry.is_directory && AsciiUpper(entry.name) == wanted)
      return JoinPath(directory, entry.name);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(FileSystem& files, const std::string& path,
                                                  int* code) {
  std::unique_ptr<File> file;
  int result = files.Open(path, OpenMode::kRead, &file);
  uint64_t size = 0;
  if (result == kIoOk) result = file->Size(&size);
  std::vector<uint8_t> bytes;
  if (result == kIoOk) {
    bytes.resize(size);
    size_t done = 0;
    result = file->ReadAt(0, bytes.data(), bytes.size(), &done);
    bytes.resize(done);
  }
  if (file) file->Close();
  if (code != nullptr) *code = result;
  if (result != kIoOk) return std::nullopt;
  return bytes;
}

}  // namespace platform
