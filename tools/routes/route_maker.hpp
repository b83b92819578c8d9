#pragma once
// Makes a level's recorded route from a `.hints` file (levels 1-5; route_hints.cpp reads `.steps`): plays the level headless, one hint step after another, and
// writes the keys it pressed as plain scripted input (the game is deterministic, so the file replays the same run).
//
// A hints file has one step a line (`#` comments):
//   KEYS [tap KEYS [every N]] until CONDITION [and CONDITION ...]
// KEYS are held through the step (SDL names: Right Left Up Down Space 1 E, joined by "+", or "-" for none); tap
// keys go down in the step's first frame and up in the next (and again every N frames with `every`). `run`
// instead of KEYS is a plain runner: it holds Right, jumps at gaps and walls, jumps again over a gap it falls
// toward, lets go of ropes swinging forward and strikes enemies ahead.
// Conditions: x>=N x<=N y>=N y<=N (the hero's feet); vx>=N vx<=N (how fast he moves along x, units/s, on a rope
// too); frames N (frames into the step); grounded, airborne, edge (hanging on a ledge), rope (on a rope), wall
// (against a wall in the air), falling (moving down); coins>=N; win (the level completed); PATH.x>=N, PATH.y<=N
// ... for any object by path ("Level4/Lift.y>=3"); PATH.dead (that character is down for good, or gone).
// A step that waits more than 30 s fails with its line.

#include "platform/core/world.hpp"

#include <string>
#include <vector>

namespace lb::routes {

struct RouteResult {
  std::string script;  ///< the route as scripted input, one event a line (up to the failing step on an error)
  std::string error;   ///< empty when every step was reached
  int frames = 0;      ///< frames played
};

/// Plays the hint steps in `hints` (named `source` in errors) on the level already loaded in `world`, from its
/// first frame; `trace` prints the frame and place where each step ended.
RouteResult MakeRoute(World& world, const std::string& hints, const std::string& source, bool trace);

/// True once the hero has reached the level's goal (the win sequence has switched his win sensor off).
bool LevelCompleted(World& world);

}  // namespace lb::routes
