// TemporaryFile on Windows: created exclusively by its UTF-16 name in the
// folder GetTempPathW gives, which is this user's own.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "destination.h"
#include "ruvo_fileio/path.h"
#include "ruvo_fileio/temporary_file.h"

namespace fs = std::filesystem;

namespace ruvo_fileio {

TemporaryFile::TemporaryFile(const std::string& stem) {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error);
  if (error)
    throw std::system_error(error,
                            "cannot find the folder for temporary files");
  // Only a name already taken leads to another try, with a new tag; after 101 tries (0 to 100)
  // that cause is thrown too.
  for (int attempt = 0;; ++attempt) {
    char tag[16];
    // Padded to eight digits: a tag of 0x1a2b gives ".00001a2b", nine characters and a NUL, within
    // the 16.
    std::snprintf(tag, sizeof tag, ".%08lx", detail::randomTag());
    const fs::path candidate = folder / fs::u8path(stem + tag);
    // CREATE_NEW fails where the name exists, so a file of someone else's is never opened or
    // emptied.
    const HANDLE handle =
        ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      m_name = candidate.u8string();
      return;
    }
    // Read at once, before another system call can replace it.
    const DWORD cause = ::GetLastError();
    if ((cause != ERROR_FILE_EXISTS && cause != ERROR_ALREADY_EXISTS) ||
        attempt == 100)
      throw std::system_error(
          static_cast<int>(cause), std::system_category(),
          "cannot make a temporary file in " + folder.u8string());
  }
}

// pathOf() turns the UTF-8 name back into the UTF-16 one it was created by; a failed removal goes
// unreported.
TemporaryFile::~TemporaryFile() { ::DeleteFileW(pathOf(m_name).c_str()); }

}  // namespace ruvo_fileio
