// Destinations on Windows.
//
// A file on a disk is replaced through a new file beside it, created
// exclusively, flushed with FlushFileBuffers, and put in place with
// ReplaceFileW (which keeps the old file's security descriptor and
// attributes) or, for a new file, MoveFileExW with write-through. A device
// or a pipe (CON, NUL, \\.\pipe\...) is written in place. Every name goes
// to the system as UTF-16, made from the caller's UTF-8.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>

#include "destination.h"
#include "ruvo_fileio/path.h"

namespace fs = std::filesystem;

namespace ruvo_fileio {
namespace detail {
namespace {

// Windows errors as the portable causes the messages know, where one fits.
std::error_code cause(DWORD error) {
  using std::errc;
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return std::make_error_code(errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(errc::no_space_on_device);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::make_error_code(errc::no_such_file_or_directory);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(errc::filename_too_long);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(errc::read_only_file_system);
    case ERROR_DIRECTORY:
      return std::make_error_code(errc::not_a_directory);
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

std::error_code lastError() { return cause(::GetLastError()); }

std::error_code writeAll(HANDLE handle, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk =
        size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr))
      return lastError();
    data += written;
    size -= written;
  }
  return {};
}

void closeQuietly(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

// A device or a pipe, written through the handle it was opened with.
class InPlace : public Destination {
 public:
  explicit InPlace(HANDLE handle) : m_handle(handle) {}
  ~InPlace() override { closeQuietly(m_handle); }
  std::error_code write(const char* data, std::size_t size) override {
    return writeAll(m_handle, data, size);
  }
  void commit() override { closeQuietly(m_handle); }

 private:
  HANDLE m_handle;
};

class Replacement : public Destination {
 public:
  Replacement(const std::string& path, const fs::path& target, bool replacing)
      : m_path(path), m_target(target), m_replacing(replacing) {
    // ReplaceFileW (Wine's at least) takes only backslashes, and fails on a
    // name relative to the working folder.
    m_target = fs::absolute(m_target);
    m_target.make_preferred();
    m_folder = m_target.parent_path();
    if (m_folder.empty()) m_folder = ".";
  }

  ~Replacement() override {
    closeQuietly(m_handle);
    if (!m_temporary.empty()) ::DeleteFileW(m_temporary.c_str());
  }

  void open() {
    const std::string name = m_target.filename().u8string();
    for (int attempt = 0;; ++attempt) {
      // 255 bytes of UTF-8 are never more than 255 UTF-16 units.
      const fs::path candidate =
          m_folder / fs::u8path(temporaryName(name, 255, randomTag()));
      m_handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (m_handle != INVALID_HANDLE_VALUE) {
        m_temporary = candidate.wstring();
        return;
      }
      const DWORD error = ::GetLastError();
      if (error == ERROR_PATH_NOT_FOUND)
        fail(m_path, Step::kFolder, cause(error), m_folder.u8string());
      if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
          attempt == 100)
        fail(m_path, m_replacing ? Step::kCreate : Step::kCreateNew,
             cause(error), m_folder.u8string());
    }
  }

  std::error_code write(const char* data, std::size_t size) override {
    return writeAll(m_handle, data, size);
  }

  void commit() override {
    if (!::FlushFileBuffers(m_handle))
      fail(m_path, Step::kSync, lastError(), m_folder.u8string());
    const BOOL closed = ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    if (!closed) fail(m_path, Step::kWrite, lastError(), m_folder.u8string());

    const std::wstring target = m_target.wstring();
    BOOL replaced = FALSE;
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (m_replacing) {
      replaced =
          ::ReplaceFileW(target.c_str(), m_temporary.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
      if (!replaced) error = ::GetLastError();
    }
    // A new file, or an old one gone meanwhile.
    if (!replaced && error == ERROR_FILE_NOT_FOUND) {
      replaced =
          ::MoveFileExW(m_temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      if (!replaced) error = ::GetLastError();
    }
    if (!replaced)
      fail(m_path, Step::kReplace, cause(error), m_folder.u8string());
    m_temporary.clear();
  }

 private:
  std::string m_path;
  fs::path m_target;
  fs::path m_folder;
  bool m_replacing;
  HANDLE m_handle = INVALID_HANDLE_VALUE;
  std::wstring m_temporary;  // the new file's name until it is in place
};

}  // namespace

unsigned long processId() { return ::GetCurrentProcessId(); }

std::unique_ptr<Destination> openDestination(const std::string& path) {
  const fs::path target = pathOf(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const DWORD missing = attributes == INVALID_FILE_ATTRIBUTES
                            ? ::GetLastError()
                            : static_cast<DWORD>(ERROR_SUCCESS);
  if (missing == ERROR_PATH_NOT_FOUND) {
    const fs::path folder = target.parent_path();
    const DWORD above = ::GetFileAttributesW(folder.c_str());
    if (above != INVALID_FILE_ATTRIBUTES && !(above & FILE_ATTRIBUTE_DIRECTORY))
      fail(path, Step::kFind, std::make_error_code(std::errc::not_a_directory));
    fail(path, Step::kFolder, cause(missing),
         folder.empty() ? "." : folder.u8string());
  }
  if (missing == ERROR_SUCCESS && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    fail(path, Step::kDirectory,
         std::make_error_code(std::errc::is_a_directory));
  if (missing == ERROR_SUCCESS && (attributes & FILE_ATTRIBUTE_READONLY))
    fail(path, Step::kReadOnly,
         std::make_error_code(std::errc::permission_denied));

  // Devices (CON, NUL) and pipes need not answer GetFileAttributesW as
  // files do: ask the opened handle what it is.
  HANDLE handle = ::CreateFileW(target.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    if (::GetFileType(handle) != FILE_TYPE_DISK)
      return std::make_unique<InPlace>(handle);
    ::CloseHandle(handle);
  }
  const bool replacing = missing == ERROR_SUCCESS;
  auto replacement = std::make_unique<Replacement>(path, target, replacing);
  replacement->open();
  return replacement;
}

}  // namespace detail
}  // namespace ruvo_fileio
