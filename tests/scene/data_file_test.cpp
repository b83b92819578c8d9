// Finding the line of a JSON pointer in text with comments, and pointer escaping.
#include "platform/scene/data_file.hpp"

#include <gtest/gtest.h>

namespace lb {
namespace {

TEST(DataFile, LineOfPointerSkipsCommentsAndStrings) {
  const char* text = R"({
  // a comment with "quotes", { braces and a "key":
  "a": { "b": [ 10, /* ] */ { "c": "x}\"y" },
    { "d/e": 1, "f~g": 2, "arr": [] } ] },
  "h": "end" /* "h": 1 */
})";
  struct Case {
    const char* pointer;
    int line;
  } cases[] = {
      {"", 1},        {"/a", 3},          {"/a/b", 3},        {"/a/b/0", 3},     {"/a/b/1/c", 3},
      {"/a/b/2", 4},  {"/a/b/2/d~1e", 4}, {"/a/b/2/f~0g", 4}, {"/a/b/2/arr", 4}, {"/h", 5},
      {"/zz", 0},     {"/a/b/9", 0},      {"/h/x", 0},        {"/a/b/2/arr/0", 0}, {"/a/b/x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, LineOfPointer(text, c.pointer)) << c.pointer;
  EXPECT_EQ(0, LineOfPointer("{ \"a\": [1, ", "/a/5"));  // broken text: no line, no crash
}

TEST(DataFile, PointersEscapeAndErrorsFormat) {
  EXPECT_EQ("/set/Hand~1Walker/x~0y/3", PointerTo(PointerTo(PointerTo(PointerTo("", "set"), "Hand/Walker"), "x~y"), 3));
  EXPECT_EQ("f.json: /a: bad (line 2)", (DataError{"f.json", "/a", 2, "bad"}.text()));
  EXPECT_EQ("f.json: /: bad", (DataError{"f.json", "", 0, "bad"}.text()));
  std::vector<DataError> errors;
  DataFile file{"f.json", "\n\n  {\"a\" 1}", {}, false};
  EXPECT_FALSE(ParseDataFile(file, errors));
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ(3, errors[0].line);
}

}  // namespace
}  // namespace lb
