#pragma once
// Sound parameter files (assets/sounds/*.json). A file is one of:
//   { "preset": "coin" }                                   a built-in preset as it is
//   { "waveform": "square", "frequency": 280, ... }        one layer
//   { "layers": [ { ... }, { "start": 0.07, ... } ] }      several layers mixed
// Layer fields are the names of SynthLayer's members; unset fields keep their defaults. Comments are allowed.

#include "platform/audio/synth.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// Parses sound parameters. `source` names the file in messages ("sounds/jump.json"). On failure returns false
/// and appends one message per problem, each naming the source and the JSON path.
bool ParseSound(std::string_view text, std::string_view source, SynthSound& out, std::vector<std::string>& errors);
/// Reads and parses a file; an unreadable file is one error naming it.
bool LoadSoundFile(const std::filesystem::path& file, std::string_view source, SynthSound& out,
                   std::vector<std::string>& errors);

}  // namespace lb
