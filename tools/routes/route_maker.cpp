/*
 * Parses the hint text into steps, then plays them in the live world, choosing keys afresh each
 * frame and recording just the changes. A frame tests the step's conditions first; if they don't
 * all hold, the wanted keys are compared with those held, the differences go to the input service
 * as a small script and are appended to the result, and the world advances once. Held keys, the
 * runner's memory and the last x carry over from step to step, so steps are not independent of
 * each other.
 */
#include "route_maker.hpp"

#include "characters/character.hpp"
#include "characters/character_inventory.hpp"
#include "motor/character_motor.hpp"
#include "platform/animation/animator.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigidbody.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace lb::routes {
namespace {

// 1800 frames. The "30 s" in the timeout message and the factor 60 in the speed calculation assume
// the same 60 frames a second, so change them together.
constexpr int kStepLimit = 30 * 60;  // frames one step may wait for its condition

struct Condition {
  std::string what;     ///< "x", "y", "frames", "grounded", ..., or an object path for PATH.x / PATH.y
  // Also 'd' for PATH.dead, which holds() tests for. It stays 0 for plain words and for frames.
  char axis = 0;        ///< 'x' or 'y' for comparisons
  bool atLeast = true;  ///< >= or <=
  float value = 0;
};

struct Step {
  int line = 0;
  bool run = false;
  std::set<std::string> hold, tap;
  int every = 0;  ///< taps again every this many frames; 0: once
  std::vector<Condition> until;
};

// Splits at "+", so "Right+Space" gives two keys; a key named twice counts once.
std::set<std::string> keys(const std::string& word) {
  std::set<std::string> out;
  if (word == "-") return out;
  std::stringstream s(word);
  for (std::string k; std::getline(s, k, '+');) out.insert(k);
  return out;
}

// Reads one condition from word. Only "frames" takes its number from rest, as a separate word;
// comparisons carry theirs inside the word.
bool parseCondition(const std::string& word, std::istringstream& rest, Condition& c) {
  if (word == "frames") {
    c.what = word;
    return static_cast<bool>(rest >> c.value);
  }
  size_t op = word.find(">=");
  if (op == std::string::npos) op = word.find("<=");
  // The size test demands a path before ".dead", so the bare suffix is not taken as a condition.
  if (op == std::string::npos && word.size() > 5 && word.compare(word.size() - 5, 5, ".dead") == 0) {
    c.what = word.substr(0, word.size() - 5);
    c.axis = 'd';
    return true;
  }
  if (op == std::string::npos) {
    c.what = word;
    return word == "grounded" || word == "airborne" || word == "edge" || word == "rope" || word == "wall" || word == "falling" ||
           word == "win";
  }
  c.atLeast = word[op] == '>';
  char* end = nullptr;
  c.value = std::strtof(word.c_str() + op + 2, &end);
  // Text left after the number, as in "x>=3m", makes the condition unreadable.
  if (*end) return false;
  std::string left = word.substr(0, op);
  if (left == "x" || left == "y" || left == "coins" || left == "vx") {
    c.what = left;
    c.axis = left[0];
    return true;
  }
  // What remains must be a path of at least one character, a dot and an axis: "Level4/Lift.y>=3"
  // becomes what "Level4/Lift", axis 'y', value 3.
  if (left.size() < 3 || left[left.size() - 2] != '.' || (left.back() != 'x' && left.back() != 'y')) return false;
  c.what = left.substr(0, left.size() - 2);
  c.axis = left.back();
  return true;
}

// Stops at the first unreadable line and reports it by number; blank and comment lines are skipped
// but still counted.
bool parse(const std::string& hints, const std::string& source, std::vector<Step>& steps, std::string& error) {
  std::istringstream in(hints);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    Step step;
    step.line = number;
    if (word == "run") step.run = true;
    else step.hold = keys(word);
    bool ok = true;
    while (ok && words >> word && word != "until") {
      std::string tapped;
      // An interval of 1 would want the key in every frame, so it would stay down instead of being
      // pressed again; 2 is the smallest that leaves a frame for the release.
      if (word == "every") ok = static_cast<bool>(words >> step.every) && step.every >= 2;
      else ok = word == "tap" && words >> tapped;
      if (ok && !tapped.empty()) step.tap = keys(tapped);
    }
    ok = ok && word == "until";
    while (ok && words >> word) {
      if (word == "and") continue;
      Condition c;
      ok = parseCondition(word, words, c);
      step.until.push_back(c);
    }
    // A step without a condition is refused, since nothing but the timeout could end it.
    if (!ok || step.until.empty()) {
      error = source + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

GameObject* hero(World& world) { return world.Find("Hero"); }

// Characters are masked out of the ray, so one standing in a gap does not pass for ground.
bool groundBelow(World& world, Vec3 from, float depth) {
  RaycastHit hit;
  uint32_t mask = kDefaultRaycastMask & ~(1u << kLayerCharacter) & ~(1u << kLayerFallen);
  return world.service<PhysicsWorld>().RaycastClosest(from, Vec3(0, -1, 0), depth, hit, mask);
}

// Ahead means toward positive x, the way the runner goes, whichever way the hero faces.
bool enemyAhead(Vec3 at) {
  for (const Character& c : Characters::All())
    if (GameObject* o = c.Object.get(); o && o->CompareTag("Enemy") && o->activeInHierarchy()) {
      Vec3 d = o->transform().position() - at;
      if (d.x > 0 && d.x < 2.2f && std::abs(d.y) < 1.5f) return true;
    }
  return false;
}

// The hero must exist, because he is used unchecked; MakeRoute tests for him at the start of each
// frame.
bool holds(World& world, const Condition& c, int framesIn, float vx) {
  GameObject* h = hero(world);
  CharacterMotor* motor = h->GetComponent<CharacterMotor>();
  Vec3 at = h->transform().position();
  auto compare = [&](float v) { return c.atLeast ? v >= c.value : v <= c.value; };
  // framesIn starts at 0, so "frames 10" holds once ten frames of the step have been played.
  if (c.what == "frames") return framesIn >= c.value;
  if (c.what == "x" || c.what == "y") return compare(c.axis == 'x' ? at.x : at.y);
  if (c.what == "vx") return compare(vx);
  if (c.what == "coins") return compare(static_cast<float>(h->GetComponent<CharacterInventory>()->Count("Coin")));
  if (c.what == "grounded") return motor->IsGrounded();
  if (c.what == "airborne") return !motor->IsGrounded();
  // The animator's copy of the hanging test: asking the motor itself would touch its state.
  if (c.what == "edge") return h->GetComponent<Animator>()->GetBool("IsHangingOnEdge");
  if (c.what == "rope") return motor->IsHangingOnRope();
  if (c.what == "wall") return motor->IsOnWall();
  if (c.what == "falling") return h->GetComponent<Rigidbody>()->velocity().y < 0;
  if (c.what == "win") return LevelCompleted(world);
  GameObject* o = world.Find(c.what);
  if (c.axis == 'd') {
    // An object that is missing or has no motor counts as dead.
    CharacterMotor* m = o ? o->GetComponent<CharacterMotor>() : nullptr;
    return !m || !m->IsAlive;
  }
  // A missing object satisfies neither >= nor <=, so the step goes on waiting for it.
  if (!o) return false;
  Vec3 p = o->transform().position();
  return compare(c.axis == 'x' ? p.x : p.y);
}

/// The plain runner's keys for this frame.
struct Runner {
  // Allows one jump per time in the air; touching the ground resets it.
  bool airJumped = false;
  int hanging = 0;
  float lastX = 0;
  std::set<std::string> keysFor(World& world, const std::set<std::string>& previous) {
    std::set<std::string> k{"Right"};
    GameObject* h = hero(world);
    CharacterMotor* motor = h->GetComponent<CharacterMotor>();
    Vec3 at = h->transform().position();
    bool jump = false;
    hanging = motor->IsHangingOnRope() ? hanging + 1 : 0;
    // Lets go from the 21st frame on the rope, and only in a frame that moved him forward by more
    // than 0.01.
    if (hanging > 20 && at.x > lastX + 0.01f) jump = true;
    lastX = at.x;
    // Left empty on purpose: on a rope the ground and gap tests are skipped and the decision above
    // stands.
    if (hanging) {
    } else if (motor->IsGrounded()) {
      airJumped = false;
      // The ray starts 1.1 ahead and 0.5 up and is 1.5 long, so ground more than 1.0 below his
      // position counts as a gap.
      jump = !groundBelow(world, at + Vec3(1.1f, 0.5f, 0), 1.5f) || motor->IsBlocked();
    } else if (!airJumped && !groundBelow(world, at + Vec3(0.6f, 0.2f, 0), 4) &&
               h->GetComponent<Rigidbody>()->velocity().y < 0 && !previous.count("Space")) {
      // Space is known to be up here, so the press below is sure to go out and airJumped is not
      // spent on a dropped one.
      jump = true;
      airJumped = true;
    }
    // A press needs the key up in between.
    if (jump && !previous.count("Space")) k.insert("Space");
    if (enemyAhead(at) && !previous.count("1")) k.insert("1");
    return k;
  }
};

}  // namespace

// A missing sensor or collider reads as not completed.
bool LevelCompleted(World& world) {
  GameObject* sensor = world.Find("Hero/WinSensor");
  BoxCollider* box = sensor ? sensor->GetComponent<BoxCollider>() : nullptr;
  return box && !box->enabled();
}

RouteResult MakeRoute(World& world, const std::string& hints, const std::string& source, bool trace) {
  RouteResult result;
  std::vector<Step> steps;
  // All hints are parsed before anything is played, so a typing error in the last line costs no
  // frames.
  if (!parse(hints, source, steps, result.error)) return result;
  Input& input = world.service<Input>();
  std::set<std::string> held;
  std::ostringstream script;
  Runner runner;
  float lastX = 0;
  for (const Step& step : steps) {
    // A tap of a key still down from the step before waits a frame for it to come up.
    int tapFrame = 0;
    // The key comes up in frame 0 unless the step also holds it, and goes down in frame 1.
    for (const std::string& k : step.tap) tapFrame = held.count(k) ? 1 : tapFrame;
    int framesIn = 0;
    for (;; ++framesIn) {
      if (!hero(world)) {
        result.error = source + ":" + std::to_string(step.line) + ": the hero is gone";
        return result;
      }
      bool reached = true;
      // Movement over the last frame times 60: 0.1 units in a frame is 6 units/s.
      const float vx = (hero(world)->transform().position().x - lastX) * 60;
      for (const Condition& c : step.until) reached = reached && holds(world, c, framesIn, vx);
      // Tested before any key is sent, so a step whose conditions already hold plays no frames and
      // its tap is never pressed. The next step starts in the same world frame.
      if (reached) {
        if (trace) {
          Vec3 at = hero(world)->transform().position();
          std::printf("%s:%d: frame %llu at %.2f, %.2f\n", source.c_str(), step.line,
                      static_cast<unsigned long long>(world.time().frameCount), at.x, at.y);
        }
        break;
      }
      if (framesIn >= kStepLimit) {
        Vec3 at = hero(world)->transform().position();
        result.error = source + ":" + std::to_string(step.line) + ": not reached in 30 s (hero at " +
                       std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        result.script = script.str();
        return result;
      }
      std::set<std::string> want = step.run ? runner.keysFor(world, held) : step.hold;
      // With every 5 and tapFrame 1, the taps fall in frames 1, 6 and 11. In the frames between,
      // want lacks the key, which releases it.
      if (framesIn == tapFrame || (step.every && framesIn > tapFrame && (framesIn - tapFrame) % step.every == 0))
        for (const std::string& k : step.tap) want.insert(k);
      const auto frame = world.time().frameCount;
      std::ostringstream events;
      for (const std::string& k : held)
        if (!want.count(k)) events << frame << " key up " << k << "\n";
      for (const std::string& k : want)
        if (!held.count(k)) events << frame << " key down " << k << "\n";
      // Frames with no change write nothing, so a long hold is just one down and one up.
      if (!events.str().empty()) {
        InputScript now;
        std::vector<std::string> errors;
        if (!InputScript::Parse(events.str(), source, now, errors)) {
          result.error = errors.front();
          return result;
        }
        // Must come before world.step(), as the events are stamped with the current frame. The
        // same text is played and saved, which keeps the recording equal to the run.
        input.playScript(std::move(now));
        script << events.str();
      }
      held = std::move(want);
      // Taken before the step, so the next vx covers exactly one frame.
      lastX = hero(world)->transform().position().x;
      world.step();
      ++result.frames;
    }
  }
  result.script = script.str();
  return result;
}

}  // namespace lb::routes
