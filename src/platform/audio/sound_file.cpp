#include "platform/audio/sound_file.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace lb {
namespace {

using Json = nlohmann::json;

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

class Reader {
 public:
  Reader(std::string_view source, std::vector<std::string>& errors) : _source(source), _errors(errors) {}

  void error(const std::string& path, const std::string& what) {
    _errors.push_back(std::string(_source) + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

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

 private:
  static const FloatField* findFloat(std::string_view key) {
    for (const FloatField& f : kFloatFields)
      if (key == f.name) return &f;
    return nullptr;
  }

  void number(const Json& value, const std::string& at, const FloatField& f, SynthLayer& out) {
    if (!value.is_number()) {
      error(at, "expected a number");
      return;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < f.min || v > f.max) {
      std::ostringstream s;
      s << v << " is out of range " << f.min << ".." << f.max;
      error(at, s.str());
      return;
    }
    out.*f.member = static_cast<float>(v);
  }

  void waveform(const Json& value, const std::string& at, Waveform& out) {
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

bool ParseSound(std::string_view text, std::string_view source, SynthSound& out, std::vector<std::string>& errors) {
  Json j;
  try {
    j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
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
        ok = reader.layer((*layers)[i], "/layers/" + std::to_string(i), l) && ok;
        sound.layers.push_back(l);
      }
    }
    if (j.size() > 1) {
      reader.error("", "a file with \"layers\" has no other fields");
      ok = false;
    }
  } else {
    SynthLayer l;
    ok = reader.layer(j, "", l);
    sound.layers.push_back(l);
  }
  if (ok) out = std::move(sound);
  return ok;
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

}  // namespace lb
