#pragma once
// Sound parameter files (assets/sounds/*.json). A file is one of:
//   { "preset": "coin" }                                   a built-in preset as it is
//   { "waveform": "square", "frequency": 280, ... }        one layer
//   { "layers": [ { ... }, { "start": 0.07, ... } ] }      several layers mixed
//   { "melody": { ... } }                                  a looping tune (below)
// Layer fields are the names of SynthLayer's members; unset fields keep their defaults. Comments are allowed.
//
// A melody is made of notes played on instruments and becomes a loop of exactly `length` beats:
//   { "melody": {
//       "tempo": 72,                 beats per minute, 20..300 (default 60: a beat is a second)
//       "length": 16,                beats until the tune starts over (at most 60 seconds)
//       "instruments": {             by name: layer fields except frequency, frequencyEnd, start and duration
//         "pad": { "waveform": "triangle", "attack": 0.3, "release": 0.8, "volume": 0.2 } },
//       "notes": [                   pitch: a name ("C4", "F#3", "Bb2"; A4 = 440 Hz) or Hz
//         { "instrument": "pad", "pitch": "C4", "start": 0, "length": 2, "volume": 0.8 } ] } }
// A note's start and length are in beats (start before the loop's end); it is held for its length and then
// rings out for its instrument's release, past the loop's end into the start. Its volume (0..1, default 1)
// scales the instrument's. `instrument` may be left out when there is only one.

#include "platform/audio/synth.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lb {

/// Parses sound parameters. `source` names the file in messages ("sounds/jump.json"). On failure returns false
/// and appends one message per problem, each naming the source and the JSON path.
bool ParseSound(std::string_view text, std::string_view source, SynthSound& out, std::vector<std::string>& errors);
/// Frequency in Hz of a note name: a letter A..G, then # or b, then an octave -1..9 ("A4" = 440 Hz, "C#3",
/// "Bb2"); 0 for anything else.
float NoteFrequency(std::string_view name);
/// Reads and parses a file; an unreadable file is one error naming it.
bool LoadSoundFile(const std::filesystem::path& file, std::string_view source, SynthSound& out,
                   std::vector<std::string>& errors);

}  // namespace lb
