// Standard output compared with a file on Windows: the volume serial
// number and file index that GetFileInformationByHandle reports.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "ruvo_fileio/path.h"
#include "ruvo_fileio/standard_output.h"

namespace ruvo_fileio {
namespace {

bool diskFileInformation(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         ::GetFileType(handle) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool standardOutputIs(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION output{};
  if (!diskFileInformation(::GetStdHandle(STD_OUTPUT_HANDLE), output))
    return false;
  BY_HANDLE_FILE_INFORMATION input{};
  if (path == "-") {
    if (!diskFileInformation(::GetStdHandle(STD_INPUT_HANDLE), input))
      return false;
  } else {
    if (holdsNul(path)) return false;
    // No access asked: only the file's identity is read, whoever holds it.
    const HANDLE file = ::CreateFileW(
        pathOf(path).c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = diskFileInformation(file, input);
    ::CloseHandle(file);
    if (!known) return false;
  }
  return input.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
         input.nFileIndexHigh == output.nFileIndexHigh &&
         input.nFileIndexLow == output.nFileIndexLow;
}

}  // namespace ruvo_fileio
