/*
 * Carries file operations out twice behind one interface: with Linux system calls, and on byte
 * vectors held in memory where faults and crashes can be staged. System call failures pass through
 * IoCodeOfErrno and IoStatus, so callers of either kind see the same result codes. An opened file
 * and a held lock are objects that own their resource, a descriptor or a share of the bytes, and
 * let go of it when destroyed. In memory, a file's identity is the address of its byte vector,
 * much as an inode is on disk; locks and read faults hang on that address and so survive a rename.
 * The path helpers at the end work on text alone or through the FileSystem interface, so they
 * serve both kinds.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/cp437.h"

namespace platform {

// Several errno values share one code, so the exact cause is lost here; FailureReason looks at the
// path again to recover it. A missing directory in the middle of a path is ENOENT and so gives 2,
// not 3; only a component that is no directory (ENOTDIR) gives 3.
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

// The failure of the system call that just set errno (`fallback`: see
// IoCodeOfErrno).
Status ErrnoStatus(int fallback) { return IoStatus(IoCodeOfErrno(errno, fallback)); }

// Reads take an explicit offset, so no file position is shared between callers. A negative fd_
// means closed, and each operation tests for it first.
class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  // A close failure is dropped here, so a caller that must know its data was accepted calls Close
  // itself. After such a call this one finds fd_ negative and does nothing.
  ~PosixFile() override { (void)Close(); }
  PosixFile(const PosixFile&) = delete;  // it owns the descriptor
  PosixFile& operator=(const PosixFile&) = delete;

  StatusOr<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    // pread may deliver less than asked before the end of the file, so the loop goes on from
    // `done` until the count is met or a read brings nothing.
    while (done < count) {
      ssize_t n = pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        // A signal came before any byte was moved; the same read is simply made again.
        if (errno == EINTR) continue;
        return ErrnoStatus(kIoReadFault);
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  // Works in two passes: the first takes cached bytes and starts the disk on the rest, the second
  // waits for what is missing through ReadAt.
  Status ReadPieces(std::span<ReadPiece> pieces) override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    // What the file cache holds is copied at once; each piece still missing
    // is then asked for, all before the first wait, so that the disk reads
    // them together.
    size_t missing = 0;
    for (ReadPiece& piece : pieces) {
      piece.done = 0;
      struct iovec vector = {piece.buffer, piece.count};
      // RWF_NOWAIT makes the call return rather than wait for the disk. A failure here counts as
      // nothing read and is not reported, because the second pass reads the same range again and
      // meets any real error itself.
      const ssize_t n = preadv2(fd_, &vector, 1, static_cast<off_t>(piece.offset), RWF_NOWAIT);
      if (n > 0) piece.done = static_cast<size_t>(n);
      // With 4096 bytes wanted and 1000 of them cached, `done` is 1000 and the advice covers the
      // 3096 bytes from offset + 1000. A piece of count 0 is complete at once.
      if (piece.done == piece.count) continue;
      ++missing;
      (void)posix_fadvise(fd_, static_cast<off_t>(piece.offset + piece.done),
                          static_cast<off_t>(piece.count - piece.done), POSIX_FADV_WILLNEED);
    }
    if (missing == 0) return Status::Ok();
    for (ReadPiece& piece : pieces) {
      if (piece.done == piece.count) continue;
      StatusOr<size_t> more =
          ReadAt(piece.offset + piece.done, static_cast<uint8_t*>(piece.buffer) + piece.done,
                 piece.count - piece.done);
      if (!more.ok()) return more.status();
      // At the end of the file ReadAt brings fewer bytes or none, which leaves `done` below
      // `count` without a failure.
      piece.done += *more;
    }
    return Status::Ok();
  }

  Status WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* done) override {
    size_t written = 0;
    // Counting goes through a local, so Write can rely on a valid pointer while the caller may
    // pass null, and the count is handed over even when the write failed part way.
    Status result = Write(offset, static_cast<const uint8_t*>(buffer), count, &written);
    if (done != nullptr) *done = written;
    return result;
  }

  StatusOr<uint64_t> Size() override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    struct stat info;
    if (fstat(fd_, &info) != 0) return ErrnoStatus(kIoReadFault);
    return static_cast<uint64_t>(info.st_size);
  }

  Status Truncate(uint64_t size) override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrnoStatus(kIoWriteFault);
    return Status::Ok();
  }

  Status Sync() override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    // fsync gives EINVAL for a descriptor that cannot be synchronized, such as a pipe; there is
    // nothing to push then, so it counts as success.
    if (fsync(fd_) != 0 && errno != EINVAL) return ErrnoStatus(kIoWriteFault);
    return Status::Ok();
  }

  Status Close() override {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    // Closing can report a write error that was delayed until now, hence the write fault as
    // fallback.
    Status result = close(fd_) == 0 ? Status::Ok() : ErrnoStatus(kIoWriteFault);
    // Done even when close failed: Linux has released the number by then, and a second close could
    // hit a descriptor opened since by another part of the program.
    fd_ = -1;
    return result;
  }

  void set_append(bool append) { append_ = append; }

 private:
  Status Write(uint64_t offset, const uint8_t* in, size_t count, size_t* done) {
    if (fd_ < 0) return IoStatus(kIoFileNotOpen);
    while (*done < count) {
      // An appending file ignores `offset`: O_APPEND places each write at the current end, even
      // when other processes append too.
      ssize_t n = append_
                      ? write(fd_, in + *done, count - *done)
                      : pwrite(fd_, in + *done, count - *done, static_cast<off_t>(offset + *done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return ErrnoStatus(kIoWriteFault);
      }
      // A write that takes nothing and sets no error would otherwise repeat forever.
      if (n == 0) return IoStatus(kIoWriteFault);
      *done += static_cast<size_t>(n);
    }
    return Status::Ok();
  }

  int fd_;
  bool append_ = false;
};

// A lock that is no lock, for file systems without locks.
class NoLock : public FileLock {
 public:
  explicit NoLock(LockMode mode) : mode_(mode) {}
  Status Change(LockMode mode, int* holder) override {
    *holder = 0;
    mode_ = mode;
    return Status::Ok();
  }
  LockMode mode() const override { return mode_; }

 private:
  LockMode mode_;
};

// The process that holds a lock on the file (device, inode), found by its
// "lock:" lines in /proc/PID/fdinfo (an open file description lock shows
// no process in F_OFD_GETLK nor in /proc/locks); 0 when none is found.
int FindLockHolder(dev_t device, ino_t inode) {
  char wanted[64];
  // Device numbers are in hexadecimal and the inode in decimal, as the kernel prints them. Device
  // 8:1 with inode 12 gives "08:01:12 "; the space at the end keeps it from matching inode 123.
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu ", major(device), minor(device),
                static_cast<unsigned long long>(inode));
  const int self = static_cast<int>(getpid());
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  int found = 0;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    // Names such as "self" convert to 0 and are passed over, as are names with anything after the
    // digits. This process is left out too, so a conflict with a lock of its own reports 0 unless
    // another process also holds one.
    if (pid <= 0 || *end != '\0' || pid == self) continue;
    std::string fdinfo = "/proc/" + std::string(entry->d_name) + "/fdinfo";
    DIR* fds = opendir(fdinfo.c_str());
    // The process may have ended meanwhile, or belong to another user and be closed to us; the
    // search goes on, so a real holder can stay unnamed.
    if (fds == nullptr) continue;
    while (dirent* fd = readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      std::ifstream info(fdinfo + "/" + fd->d_name);
      std::string line;
      while (std::getline(info, line))
        if (line.compare(0, 5, "lock:") == 0 && line.find(wanted) != std::string::npos)
          found = static_cast<int>(pid);
      if (found != 0) break;
    }
    closedir(fds);
    if (found != 0) break;
  }
  closedir(proc);
  return found;
}

// An open file description lock (F_OFD_SETLK) over the whole file, on a
// descriptor of its own: it holds across threads, is released when the
// process dies, and is not dropped when another descriptor of the same
// file is closed.
class PosixLock : public FileLock {
 public:
  PosixLock(int fd, LockMode mode) : fd_(fd), mode_(mode) {}
  // Closing the descriptor is what releases the lock; no unlock call is needed, since nothing else
  // shares this open file description.
  ~PosixLock() override { close(fd_); }
  PosixLock(const PosixLock&) = delete;  // it owns the descriptor
  PosixLock& operator=(const PosixLock&) = delete;

  Status Change(LockMode mode, int* holder) override {
    // Setting a lock on the same open file description converts the one it already has. When that
    // is refused the old lock stands, so mode_ changes only on success.
    Status result = Set(fd_, mode, holder);
    if (result.ok()) mode_ = mode;
    return result;
  }
  LockMode mode() const override { return mode_; }

  // Sets a lock of `mode` on `fd` without waiting.
  static Status Set(int fd, LockMode mode, int* holder) {
    *holder = 0;
    struct flock lock;
    // Open file description locks require l_pid to be 0. Any other value fails with EINVAL, which
    // the loop below would take for a file system without locks and report as success.
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      if (errno == EINTR) continue;
      // A file system that keeps no such locks (some network ones) still
      // lets the file be used, unguarded, as before locks existed.
      if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return Status::Ok();
      // EAGAIN and EACCES are the two ways a conflict is reported. Anything else is a failure of
      // its own: a write lock on a descriptor open only for reading gives EBADF, which has no code
      // and so becomes kIoAccessDenied.
      if (errno != EAGAIN && errno != EACCES) return ErrnoStatus(kIoAccessDenied);
      struct stat info;
      if (fstat(fd, &info) == 0) *holder = FindLockHolder(info.st_dev, info.st_ino);
      return IoStatus(kIoLocked);
    }
    return Status::Ok();
  }

 private:
  int fd_;
  LockMode mode_;
};

class PosixFileSystem : public FileSystem {
 public:
  Status SyncDirectory(const std::string& directory) override {
    int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoStatus(kIoPathNotFound);
    Status result;
    // The status is built before close runs, because close may overwrite errno.
    if (fsync(fd) != 0 && errno != EINVAL) result = ErrnoStatus(kIoWriteFault);
    close(fd);
    return result;
  }

  StatusOr<std::unique_ptr<FileLock>> Lock(const std::string& path, LockMode mode,
                                           int* holder) override {
    *holder = 0;
    // A file replaced by rename between the open and the lock is locked
    // again under its new self; a few rounds settle any race.
    for (int round = 0; round < 8; ++round) {
      // A write lock needs a descriptor open for writing; a file we may
      // only read can still be locked for reading.
      int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return ErrnoStatus(kIoFileNotFound);
      // The lock is taken before the identities are compared. In the other order a rename could
      // slip in between the comparison and the lock.
      Status result = PosixLock::Set(fd, mode, holder);
      if (!result.ok()) {
        // No PosixLock owns the descriptor yet, so each way out before the final return has to
        // close it by hand.
        close(fd);
        return result;
      }
      struct stat held, named;
      // Device and inode together identify a file. If the path now names another one, closing
      // drops the lock on the replaced file and the next round opens the new one.
      if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
          (held.st_dev != named.st_dev || held.st_ino != named.st_ino)) {
        close(fd);
        continue;
      }
      return std::unique_ptr<FileLock>(std::make_unique<PosixLock>(fd, mode));
    }
    // Reached when the file was replaced in all eight rounds; *holder is 0 then, as no process was
    // seen holding a lock.
    return IoStatus(kIoLocked);
  }

  StatusOr<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    if (path.empty()) return IoStatus(kIoFileNotFound);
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
    // 0666 is narrowed by the process's umask and matters only when the call creates the file.
    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) return ErrnoStatus(kIoFileNotFound);
    struct stat info;
    // Opening a directory for reading succeeds, so it has to be caught here. A kReadWrite open of
    // one already fails with EISDIR, which maps to the same kIoAccessDenied.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      close(fd);
      return IoStatus(kIoAccessDenied);
    }
    auto opened = std::make_unique<PosixFile>(fd);
    opened->set_append(mode == OpenMode::kAppend);
    return std::unique_ptr<File>(std::move(opened));
  }

  Status Rename(const std::string& from, const std::string& to) override {
    // rename cannot move a file between file systems; that errno (EXDEV) has no code of its own
    // and comes back as kIoAccessDenied.
    if (std::rename(from.c_str(), to.c_str()) != 0) return ErrnoStatus(kIoAccessDenied);
    return Status::Ok();
  }

  Status Remove(const std::string& path) override {
    if (unlink(path.c_str()) != 0) return ErrnoStatus(kIoAccessDenied);
    return Status::Ok();
  }

  bool Exists(const std::string& path) override {
    struct stat info;
    // stat follows symbolic links, so a link whose target is missing does not exist by this test,
    // while a directory does.
    return !path.empty() && stat(path.c_str(), &info) == 0;
  }

  Status CopyPermissions(const std::string& from, const std::string& to) override {
    struct stat info;
    if (stat(from.c_str(), &info) != 0) return ErrnoStatus(kIoFileNotFound);
    // Owner and group first (changing them may clear the set-id bits). Only
    // the superuser may give a file away; others may still set a group they
    // belong to, else the file keeps the caller's.
    if (chown(to.c_str(), info.st_uid, info.st_gid) != 0 &&
        chown(to.c_str(), static_cast<uid_t>(-1), info.st_gid) != 0) {
    }
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a mode of
    // 0100644 is applied as 0644.
    if (chmod(to.c_str(), info.st_mode & 07777) != 0) return ErrnoStatus(kIoAccessDenied);
    return Status::Ok();
  }

  std::string FollowLinks(const std::string& path) override {
    std::string at = path;
    // A loop of links ends the walk where it stands (the rename then fails
    // or replaces that link, as it would have done anyway).
    for (int hop = 0; hop < 40; ++hop) {
      struct stat info;
      if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
      // For a link, st_size is the length of its target; some, as under /proc, report 0 and get
      // 4096. The extra byte shows truncation: a result that fills the whole buffer may have been
      // cut, and the walk stops at the link.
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
      // Only causes that lie in the path itself are taken from this second look; any other errno
      // may be unrelated to the first failure, so the words for `code` are used.
      if (!path.empty() && (errno == ENOENT || errno == ENOTDIR || errno == EACCES ||
                            errno == ENAMETOOLONG || errno == ELOOP))
        return std::strerror(errno);
      return IoCodeReason(code);
    }
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    // A file that cannot be opened for reading, or (after a refused write)
    // for writing, says why.
    for (int flags : {O_RDONLY, O_RDWR}) {
      // Lack of write permission explains only a refused access. After another code it would name
      // a cause that had no part in the failure.
      if (flags == O_RDWR && code != kIoAccessDenied) break;
      // O_NONBLOCK keeps the probe from hanging on a FIFO with no partner, and O_NOCTTY keeps a
      // terminal from becoming the controlling one. No flag here creates or empties a file.
      int fd = open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return std::strerror(errno);
      close(fd);
    }
    return IoCodeReason(code);
  }

  StatusOr<std::vector<DirEntry>> ListDirectory(const std::string& path) override {
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return ErrnoStatus(kIoPathNotFound);
    std::vector<DirEntry> entries;
    while (dirent* entry = readdir(dir)) {
      DirEntry item;
      item.name = entry->d_name;
      // IsDirectory follows links, so a link to a directory is listed as a directory.
      item.is_directory = IsDirectory(JoinPath(path.empty() ? "." : path, item.name));
      entries.push_back(std::move(item));
    }
    closedir(dir);
    // readdir promises no order. Sorting by bytes makes FindNoCase repeatable, as it takes the
    // first match: of "README" and "Readme" it finds "README".
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  }

  std::string CurrentDirectory() override {
    std::string buffer(4096, '\0');
    // Fails when the directory was removed or its path does not fit the buffer; "." still works as
    // a prefix for relative names.
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
  }
};

}  // namespace

// The default for file systems that keep no locks: it checks that the file exists and hands out a
// NoLock. Both file systems here override it.
StatusOr<std::unique_ptr<FileLock>> FileSystem::Lock(const std::string& path, LockMode mode,
                                                     int* holder) {
  *holder = 0;
  if (!Exists(path)) return IoStatus(kIoFileNotFound);
  return std::unique_ptr<FileLock>(std::make_unique<NoLock>(mode));
}

// The object has no fields, so sharing one instance among all callers costs nothing; it is built
// on the first call.
FileSystem& PosixFiles() {
  static PosixFileSystem files;
  return files;
}

// ---------------------------------------------------------------------------
// Memory files.

class MemoryFile : public File {
 public:
  // The bytes are shared with the file system's table, so an open file stays usable after its name
  // is renamed or removed. The owner is a plain pointer and must outlive the file. Null bytes_
  // means closed.
  MemoryFile(MemoryFileSystem* owner, std::shared_ptr<std::vector<uint8_t>> bytes, bool writable,
             bool append)
      : owner_(owner), bytes_(std::move(bytes)), writable_(writable), append_(append) {}

  StatusOr<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) override {
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    if (owner_->fail_reads_ || owner_->fail_reads_of_ == bytes_.get())
      return IoStatus(kIoReadFault);
    // Tested before the subtraction below, which would wrap around for an offset past the end.
    // With 10 bytes, a read of 5 at offset 8 gets 2.
    if (offset >= bytes_->size()) return size_t{0};
    size_t n = std::min<uint64_t>(count, bytes_->size() - offset);
    std::memcpy(buffer, bytes_->data() + offset, n);
    return n;
  }

  Status WriteAt(uint64_t offset, const void* buffer, size_t count, size_t* done) override {
    if (done != nullptr) *done = 0;
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    if (!writable_) return IoStatus(kIoAccessDenied);
    // One call is one change however many bytes it carries, and it is counted before the write
    // budget is touched, so a crashed write uses up none of it.
    if (!owner_->Change()) return IoStatus(kIoWriteFault);
    if (append_) offset = bytes_->size();
    size_t n = count;
    // With a budget of 10, a first write of 6 succeeds and leaves 4; a second write of 6 stores 4
    // bytes, leaves 0 and fails with kIoWriteFault, like a disk filling up.
    if (owner_->write_budget_) {
      n = std::min(n, *owner_->write_budget_);
      *owner_->write_budget_ -= n;
    }
    // A write beyond the end fills the gap with zeros: 2 bytes at offset 10 of a 4-byte file make
    // it 12 long, with bytes 4 to 9 zero.
    if (offset + n > bytes_->size()) bytes_->resize(offset + n);
    if (n > 0) std::memcpy(bytes_->data() + offset, buffer, n);
    if (done != nullptr) *done = n;
    return n == count ? Status::Ok() : IoStatus(kIoWriteFault);
  }

  StatusOr<uint64_t> Size() override {
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    return uint64_t{bytes_->size()};
  }

  Status Truncate(uint64_t size) override {
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    if (!writable_) return IoStatus(kIoAccessDenied);
    if (!owner_->Change()) return IoStatus(kIoWriteFault);
    bytes_->resize(size);
    return Status::Ok();
  }

  Status Sync() override {
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    return owner_->fail_syncs_ ? IoStatus(kIoWriteFault) : Status::Ok();
  }

  Status Close() override {
    if (!bytes_) return IoStatus(kIoFileNotOpen);
    // Gives up only this handle's share; the contents stay in the file system under their name.
    bytes_.reset();
    return Status::Ok();
  }

 private:
  MemoryFileSystem* owner_;
  std::shared_ptr<std::vector<uint8_t>> bytes_;
  bool writable_;
  bool append_;
};

StatusOr<std::unique_ptr<File>> MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
  if (path.empty()) return IoStatus(kIoFileNotFound);
  auto found = files_.find(path);
  // A change is counted only where the open alters something: kCreate in each case, since it
  // empties an existing file, the other two only when they make a new one. An exclusive open of an
  // existing file is therefore not counted and still reports kIoFileExists after a crash.
  if ((mode == OpenMode::kCreate || mode == OpenMode::kCreateExclusive ||
       (mode == OpenMode::kAppend && found == files_.end())) &&
      !(mode == OpenMode::kCreateExclusive && found != files_.end()) && !Change())
    return IoStatus(kIoWriteFault);
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadWrite:
      if (found == files_.end()) return IoStatus(kIoFileNotFound);
      break;
    case OpenMode::kCreate:
      if (found == files_.end())
        found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      // Emptied in place rather than replaced, so other handles and locks on this file keep
      // referring to the same bytes, as with O_TRUNC.
      found->second->clear();
      break;
    case OpenMode::kCreateExclusive:
      if (found != files_.end()) return IoStatus(kIoFileExists);
      found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      break;
    case OpenMode::kAppend:
      if (found == files_.end())
        found = files_.emplace(path, std::make_shared<std::vector<uint8_t>>()).first;
      break;
  }
  return std::unique_ptr<File>(std::make_unique<MemoryFile>(
      this, found->second, mode != OpenMode::kRead, mode == OpenMode::kAppend));
}

Status MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  if (fail_renames_) return IoStatus(kIoAccessDenied);
  if (!fail_renames_from_.empty() && from == fail_renames_from_) return IoStatus(kIoAccessDenied);
  auto found = files_.find(from);
  if (found == files_.end()) return IoStatus(kIoFileNotFound);
  if (!Change()) return IoStatus(kIoWriteFault);
  // The share is copied out first because erase destroys the entry. Erasing before storing also
  // makes a rename onto the same name keep the file.
  auto bytes = found->second;
  files_.erase(found);
  files_[to] = std::move(bytes);
  return Status::Ok();
}

Status MemoryFileSystem::Remove(const std::string& path) {
  if (files_.count(path) == 0) return IoStatus(kIoFileNotFound);
  if (!Change()) return IoStatus(kIoWriteFault);
  files_.erase(path);
  return Status::Ok();
}

// After CrashAfter(2) two changes pass and the third is refused, as is each later one. Refused
// changes are not added to changes_, so that count tells which crash points a test can try.
bool MemoryFileSystem::Change() {
  if (change_budget_) {
    if (*change_budget_ == 0) return false;
    --*change_budget_;
  }
  ++changes_;
  return true;
}

Status MemoryFileSystem::SyncDirectory(const std::string&) {
  return fail_syncs_ ? IoStatus(kIoWriteFault) : Status::Ok();
}

// A lock on a memory file: counted in its file system's table, by the
// file's bytes (which a rename carries along, as an inode).
class MemoryLock : public FileLock {
 public:
  // MemoryFileSystem::Lock has already entered the lock in the table; the destructor takes it out
  // again according to mode_. Holding file_ keeps the bytes alive, so their address, the table's
  // key, cannot pass to another file while the lock exists.
  MemoryLock(MemoryFileSystem* owner, std::shared_ptr<std::vector<uint8_t>> file, LockMode mode)
      : owner_(owner), file_(std::move(file)), mode_(mode) {}
  ~MemoryLock() override {
    auto& count = owner_->locks_[file_.get()];
    if (mode_ == LockMode::kShared) {
      --count.shared;
    } else {
      count.exclusive = false;
    }
  }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

  Status Change(LockMode mode, int* holder) override {
    *holder = 0;
    if (mode == mode_) return Status::Ok();
    auto& count = owner_->locks_[file_.get()];
    if (mode == LockMode::kExclusive) {
      // The count includes this lock itself, so 1 means there is no other reader and the lock may
      // become exclusive. Going the other way cannot conflict, as an exclusive lock has no
      // company.
      if (count.shared > 1) {
        *holder = owner_->lock_holder_;
        return IoStatus(kIoLocked);
      }
      count.shared = 0;
      count.exclusive = true;
    } else {
      count.exclusive = false;
      count.shared = 1;
    }
    mode_ = mode;
    return Status::Ok();
  }
  LockMode mode() const override { return mode_; }

 private:
  MemoryFileSystem* owner_;
  std::shared_ptr<std::vector<uint8_t>> file_;
  LockMode mode_;
};

StatusOr<std::unique_ptr<FileLock>> MemoryFileSystem::Lock(const std::string& path, LockMode mode,
                                                           int* holder) {
  *holder = 0;
  auto found = files_.find(path);
  if (found == files_.end()) return IoStatus(kIoFileNotFound);
  // A file never locked before gets a fresh entry with no readers and no writer.
  auto& count = locks_[found->second.get()];
  // Readers block only a writer, while a writer blocks both. Two locks taken within the same
  // program conflict as well.
  if (count.exclusive || (mode == LockMode::kExclusive && count.shared > 0)) {
    *holder = lock_holder_;
    return IoStatus(kIoLocked);
  }
  if (mode == LockMode::kShared) {
    ++count.shared;
  } else {
    count.exclusive = true;
  }
  return std::unique_ptr<FileLock>(std::make_unique<MemoryLock>(this, found->second, mode));
}

bool MemoryFileSystem::Exists(const std::string& path) { return Has(path) || IsDirectory(path); }

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  if (path.empty() || path == ".") return true;
  // Directories are not stored but implied by file names, and only the immediate parent counts:
  // "a/b/c" makes "a/b" a directory, not "a".
  for (const auto& [name, bytes] : files_)
    if (DirectoryOf(name) == path) return true;
  return false;
}

// A directory that holds no files gives an empty list, not a failure. Names come out sorted
// because the map is, and subdirectories are not listed.
StatusOr<std::vector<DirEntry>> MemoryFileSystem::ListDirectory(const std::string& path) {
  std::vector<DirEntry> entries;
  std::string dir = (path == ".") ? "" : path;
  for (const auto& [name, bytes] : files_)
    if (DirectoryOf(name) == dir) entries.push_back(DirEntry{BaseName(name), false});
  return entries;
}

// The plain version for files with no way to ask ahead. After a failure the earlier pieces keep
// their results, and the failing one has `done` at 0.
Status File::ReadPieces(std::span<ReadPiece> pieces) {
  for (ReadPiece& piece : pieces) {
    piece.done = 0;
    StatusOr<size_t> read = ReadAt(piece.offset, piece.buffer, piece.count);
    if (!read.ok()) return read.status();
    piece.done = *read;
  }
  return Status::Ok();
}

std::vector<uint8_t>& MemoryFileSystem::Bytes(const std::string& path) {
  auto& slot = files_[path];
  // Looking up a new name leaves a null pointer in the table, which the other methods would
  // dereference, so it is filled at once. The creation is not counted as a change.
  if (!slot) slot = std::make_shared<std::vector<uint8_t>>();
  return *slot;
}

// ---------------------------------------------------------------------------
// Path helpers.

std::string IoCodeReason(int code) {
  // kIoPathNotFound shares the words of kIoFileNotFound. kIoLocked has no entry, so its status
  // carries an empty message and is told by its number.
  for (const auto& entry : kCodeErrors)
    if (entry.code == code) return std::strerror(entry.error);
  return "";
}

Status IoStatus(int code) {
  switch (code) {
    case kIoOk:
      return Status::Ok();
    case kIoFileNotFound:
    case kIoPathNotFound:
      return Status::NotFound(IoCodeReason(code), code);
    case kIoLocked:
      return Status::Busy(IoCodeReason(code), code);
    default:
      return Status::IoError(IoCodeReason(code), code);
  }
}

std::string FileSystem::FailureReason(const std::string& path, int code) {
  if (!IsProbedCode(code)) return IoCodeReason(code);
  // There is no errno to consult here, so only the two causes the interface can show are tested,
  // the directory first because Exists is also true for one.
  if (IsDirectory(path)) return std::strerror(EISDIR);
  if (!Exists(path)) return std::strerror(ENOENT);
  return IoCodeReason(code);
}

// "a/b" gives "a", "/x" gives "/" so that the root is not mistaken for the current directory, and
// "x" gives "".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that ends in "/" has an empty last component.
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
  // The exact name is tried first, so a differently cased neighbour cannot win over it. A
  // directory of that name does not count, and the search goes on.
  if (files.Exists(path) && !files.IsDirectory(path)) return path;
  std::string directory = DirectoryOf(path);
  std::string wanted = AsciiUpper(BaseName(path));
  // Only the last component is matched loosely; the directory must be spelled as it is on disk.
  // "." is used just for listing, so a bare name comes back bare.
  StatusOr<std::vector<DirEntry>> entries =
      files.ListDirectory(directory.empty() ? "." : directory);
  if (!entries.ok()) return std::nullopt;
  for (const DirEntry& entry : *entries)
    if (!entry.is_directory && AsciiUpper(entry.name) == wanted)
      return JoinPath(directory, entry.name);
  return std::nullopt;
}

StatusOr<std::vector<uint8_t>> ReadWholeFile(FileSystem& files, const std::string& path) {
  StatusOr<std::unique_ptr<File>> file = files.Open(path, OpenMode::kRead);
  if (!file.ok()) return file.status();
  StatusOr<uint64_t> size = (*file)->Size();
  if (!size.ok()) return size.status();
  // The size is asked once: bytes added to the file afterwards are not read, and if it has shrunk
  // the resize below cuts the buffer to what arrived.
  std::vector<uint8_t> bytes(*size);
  StatusOr<size_t> done = (*file)->ReadAt(0, bytes.data(), bytes.size());
  if (!done.ok()) return done.status();
  bytes.resize(*done);
  (void)(*file)->Close();
  return bytes;
}

}  // namespace platform
