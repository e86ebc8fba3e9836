// Writing a workbook goes through a temporary file: in a temporary folder
// whose name is not ASCII too, as a Windows user's is
// (C:\Users\Jürgen\AppData\Local\Temp).
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <stdlib.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "ruvo_lists/workbook.h"
#include "written_tags.h"

namespace fs = std::filesystem;

namespace {

// Makes `folder` the system's folder for temporary files while it lives:
// TMP on Windows (GetTempPathW reads it first), TMPDIR elsewhere.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const fs::path& folder) {
#ifdef _WIN32
    wchar_t old[32768];
    const DWORD size = ::GetEnvironmentVariableW(L"TMP", old, 32768);
    if (size > 0 && size < 32768) m_old = fs::path(old);
    ::SetEnvironmentVariableW(L"TMP", folder.c_str());
#else
    if (const char* old = ::getenv("TMPDIR")) m_old = fs::path(old);
    ::setenv("TMPDIR", folder.c_str(), 1);
#endif
  }
  ~TemporaryFolder() {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"TMP", m_old ? m_old->c_str() : nullptr);
#else
    if (m_old)
      ::setenv("TMPDIR", m_old->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
#endif
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::optional<fs::path> m_old;
};

}  // namespace

TEST(WorkbookWrite, WritesWhenTheTemporaryFolderIsNotNamedInAscii) {
  const fs::path folder = fs::temp_directory_path() /
                          fs::u8path("ruvo_J\u00fcrgen_\u65e5\u672c." +
                                     std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  std::string bytes;
  {
    TemporaryFolder scratch(folder);
    // Windows gives the folder with a separator at its end.
    ASSERT_EQ((fs::temp_directory_path() / "x").parent_path(), folder);
    bytes = written();
  }
  EXPECT_EQ(ruvo_lists::workbookKindOf(bytes), ruvo_lists::WorkbookKind::kXlsx);
  EXPECT_TRUE(fs::is_empty(folder)) << "the temporary file is left behind";
  fs::remove_all(folder);
}
