// Every shader also compiles as GLSL ES 3.00 (what WebGL 2 runs) with only its version line changed, checked by
// the reference compiler (glslang-tools, installed by scripts/setup.sh; skipped where it is missing). The desktop
// version is compiled by the driver whenever a window opens (the screenshot tests).

#include "platform/render/shaders.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace lb {
namespace {

struct Result {
  int status;
  std::string output;
};

Result run(const std::string& command) {
  Result r{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 1024> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  r.status = pclose(pipe);
  return r;
}

TEST(Shaders, CompileAsGlslEs300WithOnlyTheVersionLineChanged) {
  if (run("command -v glslangValidator").status != 0) GTEST_SKIP() << "glslangValidator is not installed";
  // A folder of this run's own: two suites running at once must not remove each other's files.
  std::string pattern = (std::filesystem::temp_directory_path() / "ledgeblade_shaders-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  for (const shaders::Program* p : shaders::All())
    for (auto [stage, source] : {std::pair{"vert", p->vertex}, std::pair{"frag", p->fragment}}) {
      std::string name = p->name;
      for (char& c : name)
        if (c == ' ') c = '_';
      const std::filesystem::path file = dir / (name + "." + stage);
      std::ofstream(file) << shaders::kGlslEsVersion << source;
      const Result r = run("glslangValidator " + file.string());
      EXPECT_EQ(r.status, 0) << p->name << " " << stage << ":\n" << r.output;
    }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lb
