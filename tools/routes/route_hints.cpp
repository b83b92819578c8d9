// Plays one level of Scene_1 headless from a designer's hints and writes the keys it pressed as a scripted-input
// file, which then replays the same run frame for frame (the game is deterministic).
//
//   route_hints LEVEL HINTS OUT.input [--trace N] [--frames MAX]
//
// HINTS is a `.steps` file (below) or a `.hints` file, read by route_maker.hpp (which describes its lines).
// A steps file (tests/flow/routes/levelNN.steps) lists steps run in order; a step that waits holds the list
// until its test passes, then the steps after it run in the same frame:
//   hold Right | release Right | tap Space [FRAMES]   keys by SDL name (a tap lets go after FRAMES, default 2)
//   wait FRAMES                                       frames since this step was reached
//   when TEST [and TEST ...]                          tests: x> 12  x< 3  y> 1  z> 4  vy< 0  grounded  air
//                                                     edge  rope  fallen  coins>= 3  health< 50
//                                                     obj PATH x> 4 (any axis)  dead PATH  alive PATH
//   spam KEY EVERY TEST [and TEST ...]                taps KEY every EVERY frames until the tests pass
//   fight EVERY PATH [PATH ...]                       strikes every EVERY frames until those enemies are dead,
//                                                     turning to face the first one still standing
//   mark NAME                                         prints the frame and the hero's state
// Lines starting with # are comments. The run stops when the level completes, the steps are used up and the
// hero stands still for two seconds, or after --frames (default 12000).

#include "route_maker.hpp"

#include "app/world_setup.hpp"
#include "characters/character_health.hpp"
#include "characters/character_inventory.hpp"
#include "flow/level_manager.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/services/preferences.hpp"
#include "platform/services/service_settings.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace lb;

namespace {

struct Test {
  std::string what;  // x y z vy grounded air edge rope fallen coins obj
  std::string path;  // obj only
  char axis = 'x';
  std::string op;    // > < >=
  float value = 0;
};

struct Step {
  std::string kind;  // hold release tap wait when mark
  std::string key;
  int frames = 2;
  std::vector<Test> tests;
  int line = 0;
};

bool compare(float v, const std::string& op, float value) {
  if (op == ">") return v > value;
  if (op == "<") return v < value;
  if (op == ">=") return v >= value;
  return v <= value;
}

// "x>" "12" or "x>12" or "x" ">" "12"
bool readComparison(std::istringstream& in, std::string word, std::string& op, float& value) {
  size_t i = word.find_first_of("<>");
  std::string rest = i == std::string::npos ? "" : word.substr(i);
  if (rest.empty()) in >> rest;
  size_t n = rest.find_first_not_of("<>=");
  op = rest.substr(0, n);
  std::string number = n == std::string::npos ? "" : rest.substr(n);
  if (number.empty()) in >> number;
  try {
    value = std::stof(number);
  } catch (...) {
    return false;
  }
  return !op.empty();
}

bool parse(const std::string& file, std::vector<Step>& steps) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return false;
  }
  std::string text;
  int line = 0;
  bool ok = true;
  while (std::getline(in, text)) {
    ++line;
    if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    Step s;
    s.line = line;
    if (!(words >> s.kind)) continue;
    if (s.kind == "hold" || s.kind == "release" || s.kind == "tap") {
      words >> s.key;
      if (s.kind == "tap") words >> s.frames;
    } else if (s.kind == "wait") {
      words >> s.frames;
    } else if (s.kind == "fight") {
      words >> s.frames;
      for (std::string path; words >> path;) {
        Test t;
        t.what = "dead";
        t.path = path;
        s.tests.push_back(t);
      }
    } else if (s.kind == "mark") {
      words >> s.key;
    } else if (s.kind == "when" || s.kind == "spam") {
      if (s.kind == "spam") words >> s.key >> s.frames;
      std::string w;
      while (words >> w) {
        if (w == "and") continue;
        Test t;
        std::string head = w.substr(0, w.find_first_of("<>"));
        t.what = head;
        if (head == "dead" || head == "alive") {
          words >> t.path;
        } else if (head == "obj") {
          words >> t.path >> w;
          t.axis = w[0];
          if (!readComparison(words, w, t.op, t.value)) ok = false;
        } else if (head == "x" || head == "y" || head == "z" || head == "vy" || head == "coins" ||
                   head == "health") {
          if (!readComparison(words, w, t.op, t.value)) ok = false;
        } else if (head != "grounded" && head != "air" && head != "edge" && head != "rope" && head != "fallen") {
          std::fprintf(stderr, "%s:%d: unknown test \"%s\"\n", file.c_str(), line, w.c_str());
          ok = false;
        }
        s.tests.push_back(t);
      }
    } else {
      std::fprintf(stderr, "%s:%d: unknown step \"%s\"\n", file.c_str(), line, s.kind.c_str());
      ok = false;
    }
    steps.push_back(s);
  }
  return ok;
}

struct Hero {
  GameObject* object = nullptr;
  CharacterMotor* motor = nullptr;
  Vec3 at{0};
  float vy = 0;
  bool edge = false;
  int coins = 0;
  float health = 0;
};

Hero look(World& world) {
  Hero h;
  h.object = world.Find("Hero");
  if (!h.object) return h;
  h.motor = h.object->GetComponent<CharacterMotor>();
  h.at = h.object->transform().position();
  if (auto* body = h.object->GetComponent<Rigidbody>()) h.vy = body->velocity().y;
  // The animator's copy of the hanging test: asking the motor itself would change its state.
  if (auto* animator = h.object->GetComponent<Animator>()) h.edge = animator->GetBool("IsHangingOnEdge");
  if (auto* inventory = h.object->GetComponent<CharacterInventory>()) h.coins = inventory->Count("Coin");
  if (auto* health = h.object->GetComponent<CharacterHealth>()) h.health = health->Health;
  return h;
}

bool passes(World& world, const Hero& h, const Test& t) {
  if (!h.motor) return false;
  if (t.what == "x") return compare(h.at.x, t.op, t.value);
  if (t.what == "y") return compare(h.at.y, t.op, t.value);
  if (t.what == "z") return compare(h.at.z, t.op, t.value);
  if (t.what == "vy") return compare(h.vy, t.op, t.value);
  if (t.what == "coins") return compare(static_cast<float>(h.coins), t.op, t.value);
  if (t.what == "health") return compare(h.health, t.op, t.value);
  if (t.what == "grounded") return h.motor->IsGrounded();
  if (t.what == "air") return !h.motor->IsGrounded();
  if (t.what == "edge") return h.edge;
  if (t.what == "rope") return h.motor->IsHangingOnRope();
  if (t.what == "fallen") return h.motor->IsFalling();
  if (t.what == "dead" || t.what == "alive") {
    GameObject* o = world.Find(t.path);
    CharacterMotor* m = o ? o->GetComponent<CharacterMotor>() : nullptr;
    return m && m->IsAlive == (t.what == "alive");
  }
  if (t.what == "obj") {
    GameObject* o = world.Find(t.path);
    if (!o) return false;
    Vec3 p = o->transform().position();
    float v = t.axis == 'x' ? p.x : t.axis == 'y' ? p.y : p.z;
    return compare(v, t.op, t.value);
  }
  return false;
}

std::string describe(const Hero& h) {
  char text[200];
  if (!h.motor) return "no hero";
  std::snprintf(text, sizeof text, "at (%.2f, %.2f, %.2f) vy %.2f%s%s%s%s coins %d health %.0f", h.at.x, h.at.y,
                h.at.z, h.vy, h.motor->IsGrounded() ? " grounded" : " air", h.edge ? " edge" : "",
                h.motor->IsHangingOnRope() ? " rope" : "", h.motor->IsFalling() ? " fallen" : "", h.coins, h.health);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: route_hints LEVEL HINTS OUT.input [--trace N] [--frames MAX]\n");
    return 2;
  }
  int level = std::atoi(argv[1]);
  std::string hintsFile = argv[2], outFile = argv[3];
  int trace = 0;
  long maxFrames = 12000;
  for (int i = 4; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--trace") trace = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--frames") maxFrames = std::atol(argv[i + 1]);
  }
  const bool hintLines = std::filesystem::path(hintsFile).extension() == ".hints";
  std::vector<Step> steps;
  std::string hintText;
  if (hintLines) {
    if (!Assets::readFile(hintsFile, hintText)) {
      std::fprintf(stderr, "%s: cannot be read\n", hintsFile.c_str());
      return 2;
    }
  } else if (!parse(hintsFile, steps)) {
    return 2;
  }

  std::filesystem::path data = std::filesystem::temp_directory_path() / ("route_hints_" + std::to_string(getpid()));
  std::filesystem::create_directories(data);
  {
    std::ofstream prefs(data / "preferences.json");
    prefs << "{\"level\": " << level - 1 << ", \"FIRSTTIME\": 1, \"PLAYERNAME\": \"KING\"}\n";
  }

  // The executable's headless start, so that the keys found here replay there.
  World world;
  world.service<ServiceSettings>().dataDir = data;
  Options headless;
  headless.headless = true;
  for (const std::string& problem : SetUpWorld(world, headless)) std::fprintf(stderr, "%s\n", problem.c_str());
  Input& input = world.service<Input>();
  SceneManager& scenes = world.service<SceneManager>();
  std::vector<DataError> errors = scenes.LoadNow("Scene_1");
  if (!errors.empty()) {
    for (const DataError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  }

  if (hintLines) {
    routes::RouteResult made = routes::MakeRoute(world, hintText, hintsFile, trace > 0);
    if (!made.error.empty()) std::fprintf(stderr, "%s\n", made.error.c_str());
    bool complete = routes::LevelCompleted(world);
    std::printf("%6d  %s\n", made.frames, complete ? "complete" : "not complete");
    // The length in the first line is what the gallery reads to pick points along the route.
    std::ofstream(outFile) << "# Level " << level << ": made by tools/routes/route_hints from "
                           << std::filesystem::path(hintsFile).filename().string() << "; " << made.frames
                           << " frames, " << made.frames / 60 << " s.\n"
                           << made.script;
    std::filesystem::remove_all(data);
    return made.error.empty() && complete ? 0 : 1;
  }

  std::ostringstream out;
  out << "# Level " << level << ": made by tools/routes/route_hints from " << std::filesystem::path(hintsFile).filename().string()
      << "\n";
  struct Release {
    long frame;
    std::string key;
  };
  std::vector<Release> releases;
  size_t next = 0;
  long reached = 0;  // frame in which the current step was reached
  long still = 0;
  GameObject* lastHero = nullptr;
  bool done = false;
  long frame = 0;
  for (; frame < maxFrames && !done; ++frame) {
    Hero h = look(world);
    if (h.object != lastHero && lastHero) std::printf("%6ld  the level restarted (%s)\n", frame, describe(h).c_str());
    lastHero = h.object;
    InputScript now;
    std::string lines;
    auto press = [&](const std::string& how, const std::string& key) {
      lines += std::to_string(frame) + " key " + how + " " + key + "\n";
    };
    for (size_t i = 0; i < releases.size();)
      if (releases[i].frame <= frame) {
        press("up", releases[i].key);
        releases.erase(releases.begin() + i);
      } else {
        ++i;
      }
    while (next < steps.size()) {
      Step& s = steps[next];
      if (s.kind == "wait" && frame - reached < s.frames) break;
      if (s.kind == "fight") {
        // Enemies not shown yet (an ambush still to come) count as standing.
        bool standing = false;
        GameObject* foe = nullptr;
        for (const Test& t : s.tests)
          if (!passes(world, h, t)) {
            standing = true;
            if (!foe) foe = world.Find(t.path);
          }
        if (standing && h.motor) {
          // Along the path: which side of the hero the foe stands on, and which way he faces.
          float side = foe ? glm::dot(foe->transform().position() - h.at, h.motor->CameraRight()) : 0;
          bool facingRight = h.motor->Direction == CharacterDirection::Right;
          if (std::abs(side) > 0.2f && (side > 0) != facingRight) {
            press("down", side > 0 ? "Right" : "Left");
            releases.push_back({frame + 1, side > 0 ? "Right" : "Left"});
          } else if ((frame - reached) % s.frames == 0) {
            press("down", "1");
            releases.push_back({frame + 2, "1"});
          }
          break;
        }
      }
      if (s.kind == "when" || s.kind == "spam") {
        bool all = true;
        for (const Test& t : s.tests) all = all && passes(world, h, t);
        if (!all) {
          if (s.kind == "spam" && (frame - reached) % s.frames == 0) {
            press("down", s.key);
            releases.push_back({frame + 2, s.key});
          }
          break;
        }
      }
      if (s.kind == "hold") press("down", s.key);
      if (s.kind == "release") press("up", s.key);
      if (s.kind == "tap") {
        press("down", s.key);
        releases.push_back({frame + s.frames, s.key});
      }
      if (s.kind == "mark") std::printf("%6ld  mark %s: %s\n", frame, s.key.c_str(), describe(h).c_str());
      ++next;
      reached = frame;
    }
    if (!lines.empty()) {
      std::vector<std::string> problems;
      InputScript::Parse(lines, "hints", now, problems);
      for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      input.playScript(std::move(now));
      out << lines;
    }
    if (trace > 0 && frame % trace == 0) std::printf("%6ld  %s\n", frame, describe(h).c_str());
    world.step();
    Preferences& prefs = world.service<Preferences>();
    bool complete = prefs.GetInt("level") == level || (level == LevelManager::kLastLevel + 1 && prefs.GetInt("level") == 0);
    if (complete) {
      std::printf("%6ld  complete in %.1f s: %s\n", frame, frame / 60.0, describe(look(world)).c_str());
      done = true;
    }
    Hero after = look(world);
    still = (after.motor && std::abs(after.at.x - h.at.x) + std::abs(after.at.z - h.at.z) < 0.001f) ? still + 1 : 0;
    if (next >= steps.size() && still > 120 && releases.empty()) break;
  }
  if (!done) std::printf("%6ld  not complete: %s (step %zu of %zu, line %d)\n", frame, describe(look(world)).c_str(),
                         next, steps.size(), next < steps.size() ? steps[next].line : 0);
  std::ofstream file(outFile);
  file << out.str();
  std::filesystem::remove_all(data);
  return done ? 0 : 1;
}
