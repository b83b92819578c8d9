// Scripted-input text (--input files and recorded sessions).
#include "platform/input/input_script.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Rejected text is a normal outcome, so the errors are dropped and the result is 0 either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lb::InputScript script;
  std::vector<std::string> errors;
  lb::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.input", script, errors);
  return 0;
}
