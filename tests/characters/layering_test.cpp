// The characters library sits below the motor and the controllers: none of its files includes theirs (what it
// needs of the motor is `CharacterAgent`; the controllers it finds by registered name).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lb {
namespace {

TEST(Layering, CharactersIncludeOnlyTheirOwnAndThePlatformsHeaders) {
  const std::filesystem::path folder = LB_SOURCE_DIR "/src/characters";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".hpp" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.rfind("#include \"", 0) != 0) continue;
      const std::string header = line.substr(10);
      EXPECT_TRUE(header.rfind("characters/", 0) == 0 || header.rfind("platform/", 0) == 0)
          << entry.path().filename().string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace lb
