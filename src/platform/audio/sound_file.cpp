/*
 * Turns JSON sound descriptions into a SynthSound, collecting readable errors along the way.
 * LoadSoundFile reads the text and ParseSound checks its nesting depth, parses it and picks one of
 * four forms: a preset, a list of layers, a melody, or a single layer written at the top level.
 * Reader does the field checks and carries on after a mistake, so one pass can report several. The
 * result is written to the caller's output only if everything was accepted. The same loader backs
 * the check registered for the "sound" asset kind.
 */
#include "platform/audio/sound_file.hpp"

#include "platform/core/asset_kinds.hpp"
#include "platform/core/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lb {
namespace {

using Json = nlohmann::json;

// Ties a JSON key to a SynthLayer member and its limits, so one table drives lookup, range check
// and assignment for the numeric fields.
struct FloatField {
  const char* name;
  float SynthLayer::*member;
  float min, max;
};

// Ranges are what still sounds like an effect; anything outside is a typo more often than an intention.
const FloatField kFloatFields[] = {
    {"frequency", &SynthLayer::frequency, 1, 44100},   {"frequencyEnd", &SynthLayer::frequencyEnd, 0, 44100},
    {"attack", &SynthLayer::attack, 0, 10},            {"decay", &SynthLayer::decay, 0, 10},
    {"sustain", &SynthLayer::sustain, 0, 1},           {"release", &SynthLayer::release, 0, 10},
    {"duration", &SynthLayer::duration, 0.001f, 30},   {"volume", &SynthLayer::volume, 0, 1},
    {"start", &SynthLayer::start, 0, 30},              {"vibratoRate", &SynthLayer::vibratoRate, 0, 100},
    {"vibratoDepth", &SynthLayer::vibratoDepth, 0, 24}, {"duty", &SynthLayer::duty, 0.05f, 0.95f},
    {"lowPass", &SynthLayer::lowPass, 0, 22050},       {"lowPassEnd", &SynthLayer::lowPassEnd, 0, 22050},
};

const std::pair<const char*, Waveform> kWaveforms[] = {{"sine", Waveform::Sine},
                                                       {"square", Waveform::Square},
                                                       {"saw", Waveform::Saw},
                                                       {"triangle", Waveform::Triangle},
                                                       {"noise", Waveform::Noise}};

// Methods report problems by appending to the shared error list, and compare its size before and
// after to tell whether their own part succeeded. Both the source name and the list are borrowed
// and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view source, std::vector<std::string>& errors) : _source(source), _errors(errors) {}

  void error(const std::string& path, const std::string& what) {
    // Messages read source, JSON path, problem; an empty path is shown as "/" for the root.
    _errors.push_back(std::string(_source) + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  // Fields that are absent or rejected keep the default already in out. A false result means at
  // least one error was added, though out may be partly filled.
  bool layer(const Json& j, const std::string& path, SynthLayer& out) {
    if (!j.is_object()) {
      error(path, "a layer must be an object");
      return false;
    }
    const size_t before = _errors.size();
    for (const auto& [key, value] : j.items()) {
      const std::string at = path + "/" + key;
      if (key == "waveform") {
        waveform(value, at, out.waveform);
      } else if (key == "seed") {
        // Negative numbers and fractions such as 1.5 both fail the unsigned test.
        if (!value.is_number_unsigned()) error(at, "expected a whole number ≥ 0");
        else out.seed = value.get<uint32_t>();
      } else if (const FloatField* f = findFloat(key)) {
        number(value, at, *f, out);
      } else {
        error(at, "unknown field (layer fields: waveform, seed, frequency, frequencyEnd, attack, decay, sustain, "
                  "release, duration, volume, start, vibratoRate, vibratoDepth, duty, lowPass, lowPassEnd)");
      }
    }
    return _errors.size() == before;
  }

  // Checks tempo and length first, then the instruments, then the notes, since each stage depends
  // on the one before. Notes become ordinary layers with times in seconds, and the melody's length
  // becomes the loop time.
  bool melody(const Json& j, const std::string& path, SynthSound& out) {
    if (!j.is_object()) {
      error(path, "a melody must be an object");
      return false;
    }
    const size_t before = _errors.size();
    // A missing or rejected tempo stays at 60, one beat per second, which also keeps the division
    // below valid.
    float tempo = 60, length = 0;
    for (const auto& [key, value] : j.items()) {
      const std::string at = path + "/" + key;
      if (key == "tempo") number(value, at, 20, 300, tempo);
      else if (key == "length") number(value, at, 0.01f, 10000, length);
      else if (key != "instruments" && key != "notes")
        error(at, "unknown field (melody fields: tempo, length, instruments, notes)");
    }
    // Seconds per beat: tempo 120 gives 0.5, so 100 beats last 50 s and fit the loop limit, while
    // at tempo 60 they last 100 s and are refused.
    const float beat = 60 / tempo;
    if (!j.contains("length")) error(path, "missing \"length\" (beats until the tune starts over)");
    else if (length * beat > kMaxLoopSeconds) {
      std::ostringstream s;
      s << length << " beats at " << tempo << " per minute last " << length * beat << " s; a melody loops within "
        << kMaxLoopSeconds << " s";
      error(path + "/length", s.str());
    }
    std::vector<std::pair<std::string, SynthLayer>> instruments;
    if (auto it = j.find("instruments"); it == j.end() || !it->is_object() || it->empty()) {
      error(path + "/instruments", "expected an object naming at least one instrument");
    } else {
      for (const auto& [name, value] : it->items()) {
        const std::string at = path + "/instruments/" + name;
        SynthLayer l;
        // The result can be ignored because errors are already recorded. The instrument is kept
        // even when faulty, so that notes naming it don't cause misleading follow-up errors.
        layer(value, at, l);
        if (value.is_object())
          for (const char* key : {"frequency", "frequencyEnd", "start", "duration"})
            if (value.contains(key)) error(at + "/" + key, "set by each note, not by the instrument");
        instruments.emplace_back(name, l);
      }
    }
    auto notes = j.find("notes");
    if (notes == j.end() || !notes->is_array() || notes->empty()) {
      error(path + "/notes", "expected a non-empty array of notes");
    } else {
      for (size_t i = 0; i < notes->size(); ++i) {
        SynthLayer l;
        if (note((*notes)[i], path + "/notes/" + std::to_string(i), instruments, length, l)) {
          l.start *= beat;
          // The release is added after the held time. At tempo 120, a length of 2 beats with a
          // release of 0.2 s gives 2 × 0.5 + 0.2 = 1.2 s.
          l.duration = l.duration * beat + l.release;
          out.layers.push_back(l);
        }
      }
    }
    out.loop = length * beat;
    return _errors.size() == before;
  }

 private:
  static constexpr float kMaxLoopSeconds = 60;

  // A note as a layer of its instrument; start and duration (held length) still in beats.
  bool note(const Json& j, const std::string& path, const std::vector<std::pair<std::string, SynthLayer>>& instruments,
            float loopBeats, SynthLayer& out) {
    if (!j.is_object()) {
      error(path, "a note must be an object");
      return false;
    }
    const size_t before = _errors.size();
    // A sole instrument is the default, so notes may omit the name; with several, the pointer
    // stays null until a name matches.
    const SynthLayer* instrument = instruments.size() == 1 ? &instruments.front().second : nullptr;
    if (auto it = j.find("instrument"); it != j.end()) {
      // Dropping the default makes a wrong name an error even when there is only one instrument.
      instrument = nullptr;
      for (const auto& [name, l] : instruments)
        if (it->is_string() && it->get<std::string>() == name) instrument = &l;
      if (!instrument) error(path + "/instrument", "not one of the melody's instruments");
    } else if (!instrument) {
      error(path, "missing \"instrument\" (the melody has several)");
    }
    if (instrument) out = *instrument;
    float frequency = 0, start = 0, held = 0, volume = 1;
    for (const auto& [key, value] : j.items()) {
      const std::string at = path + "/" + key;
      if (key == "pitch") {
        // NoteFrequency returns 0 for an unreadable name, and other non-numbers also give 0, so
        // both end in the error below. Numbers are taken as Hz and report their own range errors.
        frequency = value.is_string() ? NoteFrequency(value.get<std::string>()) : 0;
        if (value.is_number()) number(value, at, 1, 20000, frequency);
        else if (frequency <= 0) error(at, "expected a note name like \"C4\", \"F#3\" or \"Bb2\", or Hz");
      } else if (key == "start") {
        // The upper limit lies just under the loop length so that a note begins before the tune
        // repeats; max keeps the limit from going negative when the length is 0.
        number(value, at, 0, std::max(0.0f, loopBeats - 0.001f), start);
      } else if (key == "length") {
        number(value, at, 0.001f, std::max(0.001f, loopBeats), held);
      } else if (key == "volume") {
        number(value, at, 0, 1, volume);
      } else if (key != "instrument") {
        error(at, "unknown field (note fields: instrument, pitch, start, length, volume)");
      }
    }
    // Missing keys need their own check, as the loop above only sees keys that are present.
    for (const char* key : {"pitch", "start", "length"})
      if (!j.contains(key)) error(path, std::string("missing \"") + key + "\"");
    out.frequency = frequency;
    out.frequencyEnd = 0;
    out.start = start;
    out.duration = held;
    // Note volume scales the instrument's: 0.5 on an instrument at 0.8 gives 0.4.
    out.volume *= volume;
    return _errors.size() == before;
  }

  static const FloatField* findFloat(std::string_view key) {
    for (const FloatField& f : kFloatFields)
      if (key == f.name) return &f;
    return nullptr;
  }

  void number(const Json& value, const std::string& at, const FloatField& f, SynthLayer& out) {
    number(value, at, f.min, f.max, out.*f.member);
  }

  // Leaves out untouched on failure, so callers keep their default. The value is tested as a
  // double, before narrowing to float.
  bool number(const Json& value, const std::string& at, float min, float max, float& out) {
    if (!value.is_number()) {
      error(at, "expected a number");
      return false;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
      std::ostringstream s;
      s << v << " is out of range " << min << ".." << max;
      error(at, s.str());
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }

  void waveform(const Json& value, const std::string& at, Waveform& out) {
    // Non-strings and unknown names fall through to the same error.
    if (value.is_string())
      for (const auto& [name, w] : kWaveforms)
        if (value.get<std::string>() == name) {
          out = w;
          return;
        }
    error(at, "expected one of \"sine\", \"square\", \"saw\", \"triangle\", \"noise\"");
  }

  std::string_view _source;
  std::vector<std::string>& _errors;
};

}  // namespace

// Only the form found first is read, in the order preset, layers, melody; further keys beside it
// are errors, not ignored. On failure out keeps its old value and errors holds the reasons.
bool ParseSound(std::string_view text, std::string_view source, SynthSound& out, std::vector<std::string>& errors) {
  // Nesting is checked on the raw text, before the parser and the code after it have to handle the
  // depth.
  if (std::string deep = JsonDepthProblem(text); !deep.empty()) {
    errors.push_back(std::string(source) + ": " + deep);
    return false;
  }
  Json j;
  try {
    j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    errors.push_back(std::string(source) + ": not valid JSON: " + e.what());
    return false;
  }
  Reader reader(source, errors);
  if (!j.is_object()) {
    reader.error("", "a sound file must be an object");
    return false;
  }
  SynthSound sound;
  bool ok = true;
  if (auto preset = j.find("preset"); preset != j.end()) {
    if (!preset->is_string() || !SynthPreset(preset->get<std::string>(), sound)) {
      std::string known;
      for (std::string_view n : SynthPresetNames()) known += (known.empty() ? "" : ", ") + std::string(n);
      reader.error("/preset", "unknown preset (known: " + known + ")");
      ok = false;
    }
    if (j.size() > 1) {
      reader.error("", "a file naming a preset has no other fields");
      ok = false;
    }
  } else if (auto layers = j.find("layers"); layers != j.end()) {
    if (!layers->is_array() || layers->empty()) {
      reader.error("/layers", "expected a non-empty array of layers");
      ok = false;
    } else {
      for (size_t i = 0; i < layers->size(); ++i) {
        SynthLayer l;
        // The call stands before && ok so that later layers are still read, and their errors
        // reported, after one has failed.
        ok = reader.layer((*layers)[i], "/layers/" + std::to_string(i), l) && ok;
        sound.layers.push_back(l);
      }
    }
    if (j.size() > 1) {
      reader.error("", "a file with \"layers\" has no other fields");
      ok = false;
    }
  } else if (auto melody = j.find("melody"); melody != j.end()) {
    ok = reader.melody(*melody, "/melody", sound);
    if (j.size() > 1) {
      reader.error("", "a file with \"melody\" has no other fields");
      ok = false;
    }
  } else {
    SynthLayer l;
    // With no key of another form the root object itself is the layer, so an empty path gives
    // error locations such as "/frequency".
    ok = reader.layer(j, "", l);
    sound.layers.push_back(l);
  }
  if (ok) out = std::move(sound);
  return ok;
}

// Converts a letter, an optional # or b and an octave from -1 to 9 into Hz, or returns 0 if the
// name doesn't fit. A4 gives (4 + 1) × 12 + 9 = 69 and so 440 Hz; Bb2 gives 36 + 11 - 1 = 46,
// about 116.5 Hz.
float NoteFrequency(std::string_view name) {
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kSemitoneOfLetter[name[0] - 'A'];
  size_t at = 1;
  if (name[at] == '#') ++semitone, ++at;
  else if (name[at] == 'b') --semitone, ++at;
  int octave = 0;
  const char* end = name.data() + name.size();
  const auto [rest, failure] = std::from_chars(name.data() + at, end, octave);
  // Requiring the number to reach the end rejects trailing text, as in "C4x"; a name without
  // digits, such as "C#", fails in from_chars.
  if (failure != std::errc{} || rest != end || octave < -1 || octave > 9) return 0;
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

bool LoadSoundFile(const std::filesystem::path& file, std::string_view source, SynthSound& out,
                   std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(std::string(source) + ": cannot read " + file.string());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSound(text.str(), source, out, errors);
}

namespace {
// Data checks read every sound a field names as the audio system will.
const bool kSoundKind = (AssetKinds::Register("sound", [](const std::filesystem::path& file, std::string_view name) {
  SynthSound sound;
  std::vector<std::string> errors;
  std::string problem;
  // Several errors are joined with "; " into one text, and a sound that loads returns an empty
  // one.
  if (!LoadSoundFile(file, name, sound, errors))
    for (const std::string& e : errors) problem += (problem.empty() ? "" : "; ") + e;
  return problem;
}), true);
}  // namespace

}  // namespace lb
