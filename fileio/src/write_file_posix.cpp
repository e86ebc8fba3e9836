// Destinations on POSIX systems.
//
// A regular file is replaced the way careful databases replace theirs: the
// new bytes go into a file with no name (Linux O_TMPFILE) in the target's
// folder, which takes the old file's owner and mode, is synced, is linked
// under a name of its own just before it is renamed over the target, and the
// folder is synced after (a large file's bytes are handed to the disk as they
// are written, so that the sync waits only for the last). Killed at any step
// but the rename itself, the process leaves nothing behind: an unnamed file
// vanishes with it. Where O_TMPFILE is missing the new file has a unique name
// from the start (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600 while an old file's
// bytes are to be protected), and a signal that would end the process removes
// it first (removal_on_signal.h).
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "destination.h"
#include "removal_on_signal.h"

namespace ruvo_fileio {
namespace detail {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return {};
}

// Flushes the file's bytes and its metadata (owner, mode) to the disk. On
// Apple systems fsync leaves them in the drive's cache; F_FULLFSYNC does not.
int syncFile(int fd) {
#if defined(__APPLE__)
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
  int result;
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  return result;
}

// Asks the system to start writing the `size` bytes at `offset` to the
// disk, without waiting: a large file's final sync then waits only for its
// last bytes, the rest having gone out while it was written (Linux).
void startWriteback(int fd, off_t offset, off_t size) {
#if defined(__linux__)
  ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)size;
#endif
}

void closeQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// --- the file a path names ---------------------------------------------------

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string realFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return "";
  return resolved;
}

// The descriptor of this process that `folder`/`name` stands for
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N and the like), or -1.
int ownDescriptor(const std::string& folder, const std::string& name) {
  if (name.empty() || name.size() > 9 ||
      name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const std::string real = realFolder(folder);
  const std::string proc = "/proc/" + std::to_string(::getpid());
  const bool ours =
      real == "/dev/fd" || real == proc + "/fd" ||
      (real.compare(0, proc.size() + 6, proc + "/task/") == 0 &&
       real.size() > 3 && real.compare(real.size() - 3, 3, "/fd") == 0);
  return ours ? std::stoi(name) : -1;
}

enum class Kind { kOwnDescriptor, kInPlace, kReplace };

struct Target {
  Kind kind = Kind::kReplace;
  std::string path;  // past every symbolic link
  int descriptor = -1;
};

// Follows symbolic links so that the file a link names is written, not the
// link itself (as git does), and sees what kind of file is at the end.
Target find(const std::string& path) {
  Target target;
  target.path = path;
  for (int hops = 0; hops <= 40; ++hops) {
    const std::string folder = parentOf(target.path);
    const std::string name = nameOf(target.path);
    if (name.empty())
      fail(path, Step::kDirectory,
           std::make_error_code(std::errc::is_a_directory));
    target.descriptor = ownDescriptor(folder, name);
    if (target.descriptor >= 0) {
      target.kind = Kind::kOwnDescriptor;
      return target;
    }
    struct stat status;
    if (::lstat(target.path.c_str(), &status) != 0) {
      // A new file; a missing folder is told when it is opened.
      if (errno == ENOENT) return target;
      fail(path, Step::kFind, lastError(), folder);
    }
    if (S_ISLNK(status.st_mode)) {
      std::string link(PATH_MAX, '\0');
      const ssize_t size =
          ::readlink(target.path.c_str(), &link[0], link.size());
      if (size < 0) fail(path, Step::kFind, lastError(), folder);
      link.resize(static_cast<std::size_t>(size));
      target.path = link[0] == '/' ? link : folder + "/" + link;
      continue;
    }
    if (S_ISDIR(status.st_mode))
      fail(path, Step::kDirectory,
           std::make_error_code(std::errc::is_a_directory));
    target.kind = S_ISREG(status.st_mode) ? Kind::kReplace : Kind::kInPlace;
    return target;
  }
  fail(path, Step::kFind,
       std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// --- destinations
// -------------------------------------------------------------

// One of the process's own descriptors, written where it stands: appending
// if it was opened to append. Left open: it is not ours to close.
class OwnDescriptor : public Destination {
 public:
  explicit OwnDescriptor(int fd) : m_fd(fd) {}
  std::error_code write(const char* data, std::size_t size) override {
    return writeAll(m_fd, data, size);
  }
  void commit() override {}

 private:
  int m_fd;
};

// A pipe, terminal or device, opened and written in place.
class InPlace : public Destination {
 public:
  InPlace(const std::string& path, const std::string& opened) : m_path(path) {
    do m_fd = ::open(opened.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) fail(path, Step::kOpen, lastError());
  }
  ~InPlace() override { closeQuietly(m_fd); }
  std::error_code write(const char* data, std::size_t size) override {
    return writeAll(m_fd, data, size);
  }
  void commit() override {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
      fail(m_path, Step::kWrite, lastError());
  }

 private:
  std::string m_path;
  int m_fd = -1;
};

// A regular file, or a new one: replaced as a whole.
class Replacement : public Destination {
 public:
  Replacement(const std::string& path, const std::string& target)
      : m_path(path), m_folder(parentOf(target)), m_name(nameOf(target)) {}

  // Apart from the constructor, so that the destructor cleans up after a
  // failure here.
  void open() {
    m_folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#if defined(O_PATH)
    // A folder one may write but not list: it still takes the new file,
    // though it cannot be synced.
    if (m_folderFd < 0 && errno == EACCES)
      m_folderFd = ::open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    if (m_folderFd < 0) fail(m_path, Step::kFolder, lastError(), m_folder);
    long limit = ::fpathconf(m_folderFd, _PC_NAME_MAX);
    m_nameLimit = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    if (m_name.size() > m_nameLimit)
      fail(m_path, Step::kCreate,
           std::make_error_code(std::errc::filename_too_long), m_folder);

    struct stat old;
    m_replacing =
        ::fstatat(m_folderFd, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // A new file for a new target may start with the mode it ends with
    // (the umask and the folder's default ACL apply); one that replaces a
    // file nobody else may read must start private.
    const mode_t mode = m_replacing ? 0600 : 0666;
    create(mode);
    // Like the shell's '>', a file the caller may not write is not written.
    if (m_replacing &&
        ::faccessat(m_folderFd, m_name.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES)
      fail(m_path, Step::kReadOnly, lastError(), m_folder);
    if (m_replacing) takeOwnerAndMode(old);
  }

  ~Replacement() override {
    closeQuietly(m_fd);
    if (!m_pendingName.empty())
      ::unlinkat(m_folderFd, m_pendingName.c_str(), 0);
    m_removal.reset();
    closeQuietly(m_folderFd);
  }

  std::error_code write(const char* data, std::size_t size) override {
    const std::error_code failure = writeAll(m_fd, data, size);
    m_written += static_cast<off_t>(size);
    if (!failure && m_written - m_flushed >= kWriteback) {
      startWriteback(m_fd, m_flushed, m_written - m_flushed);
      m_flushed = m_written;
    }
    return failure;
  }

  void commit() override {
    if (syncFile(m_fd) != 0) fail(m_path, Step::kSync, lastError(), m_folder);
    if (m_pendingName.empty()) {
      link();  // the unnamed file's name, just before the rename
    } else if (::close(m_fd) != 0) {
      m_fd = -1;
      fail(m_path, Step::kWrite, lastError(), m_folder);
    } else {
      m_fd = -1;
    }
    if (::renameat(m_folderFd, m_pendingName.c_str(), m_folderFd,
                   m_name.c_str()) != 0)
      fail(m_path, Step::kReplace, lastError(), m_folder);
    m_pendingName.clear();
    m_removal.reset();
    closeQuietly(m_fd);  // synced already: close has nothing left to tell
    m_fd = -1;
    // The rename lasts only once the folder is on the disk. Like SQLite, a
    // file system that cannot sync a folder is not a failure: the file is
    // in place.
    syncFile(m_folderFd);
  }

 private:
  // How many bytes are written before the system is asked to write them
  // out (a hint only: the sync in commit() is what makes them durable).
  static constexpr off_t kWriteback = off_t{8} << 20;

  void create(mode_t mode) {
#if defined(O_TMPFILE)
    // Linking an unnamed file needs /proc (or a privilege); without it the
    // file is named from the start.
    if (::access("/proc/self/fd", X_OK) == 0) {
      m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (m_fd >= 0) return;
      // Not supported here (EISDIR, EOPNOTSUPP, EINVAL on old systems):
      // fall back; a refusal for cause is the same for a named file.
      if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
        fail(m_path, creating(), lastError(), m_folder);
    }
#endif
    m_removal = std::make_unique<RemovalOnSignal>();
    for (int attempt = 0;; ++attempt) {
      const std::string name = newName();
      m_removal->reserve(absolute(name));
      m_fd =
          ::openat(m_folderFd, name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (m_fd >= 0) {
        m_removal->own();
        m_pendingName = name;
        return;
      }
      m_removal->forget();
      const std::error_code cause = lastError();
      if (cause.value() != EEXIST || attempt == 100)
        fail(m_path, creating(), cause, m_folder);
    }
  }

  Step creating() const {
    return m_replacing ? Step::kCreate : Step::kCreateNew;
  }

  // The owner and group (where the caller may give them) and then the mode,
  // since a change of owner clears the set-user-ID bits.
  void takeOwnerAndMode(const struct stat& old) {
    struct stat now;
    if (::fstat(m_fd, &now) == 0 &&
        (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
      if (::fchown(m_fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(m_fd, old.st_mode & 07777) != 0)
      fail(m_path, Step::kCreate, lastError(), m_folder);
  }

  void link() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    // No signal handler guards this name: no system call comes between
    // the link and the rename.
    for (int attempt = 0;; ++attempt) {
      const std::string name = newName();
      if (::linkat(AT_FDCWD, self.c_str(), m_folderFd, name.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
        m_pendingName = name;
        return;
      }
      const std::error_code cause = lastError();
      if (cause.value() != EEXIST || attempt == 100)
        fail(m_path, Step::kCreate, cause, m_folder);
    }
  }

  std::string newName() const {
    return temporaryName(m_name, m_nameLimit, randomTag());
  }

  std::string absolute(const std::string& name) const {
    const std::string folder = realFolder(m_folder);
    return folder.empty() ? "" : folder + "/" + name;
  }

  std::string m_path;
  std::string m_folder;
  std::string m_name;
  std::size_t m_nameLimit = 255;
  bool m_replacing = false;
  int m_folderFd = -1;
  int m_fd = -1;
  std::string m_pendingName;  // the new file's name, while it has one
  off_t m_written = 0;        // bytes written so far
  off_t m_flushed = 0;        // of them, those the system was asked to write
  // Only for a file named from the start, from its creation to its rename.
  std::unique_ptr<RemovalOnSignal> m_removal;
};

}  // namespace

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

std::unique_ptr<Destination> openDestination(const std::string& path) {
  const Target target = find(path);
  switch (target.kind) {
    case Kind::kOwnDescriptor:
      if (::fcntl(target.descriptor, F_GETFD) < 0)
        fail(path, Step::kOpen, lastError());
      return std::make_unique<OwnDescriptor>(target.descriptor);
    case Kind::kInPlace:
      return std::make_unique<InPlace>(path, target.path);
    case Kind::kReplace:
      break;
  }
  auto replacement = std::make_unique<Replacement>(path, target.path);
  replacement->open();
  return replacement;
}

}  // namespace detail
}  // namespace ruvo_fileio
