// LibreOffice opens the workbook writeWorkbook makes and saves the same
// texts as CSV. Skipped where soffice is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "written_tags.h"

// LibreOffice opens what was written and saves the same texts as CSV.
TEST(WorkbookWriteLibreOffice, OpensItAndSavesTheSameTexts) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "soffice is not installed";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
                       ("ruvo_workbook_lo_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "tags.xlsx", std::ios::binary);
    out << written();
  }
  const std::string command =
      "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" +
      dir.string() +
      "/profile --headless --convert-to "
      "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' "
      "tags.xlsx >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "tags.csv", std::ios::binary);
  std::ostringstream csv;
  csv << in.rdbuf();
  fs::remove_all(dir);
  EXPECT_EQ(csv.str(),
            "Model name,DCS name,Units\n"
            "TI-101,1E5,°C\n"
            "00123,0.50,m³/h\n"
            "=1+2,TRUE,µS/cm\n"
            " spaced ,tab\there,\"line\nbreak\"\n"
            "FI-102,,%\n"
            "\"quote \"\"q\"\", comma\",bell\x07,_x000D_\n");
}
