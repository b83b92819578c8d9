#pragma once
// The services of a game world, made in the order the executable makes them. Services run in the order they are
// made, so scripted input recorded in one world replays frame for frame in another only when both are set up
// alike: the executable, the route tests and the route tools all start here.

#include "app/options.hpp"

#include <string>
#include <vector>

namespace lb {

class World;

/// Makes the world's services for a run with `options` (headless or windowed, mobile, recording), the layer
/// settings included. Returns one line per problem in the project settings; the world is usable either way.
std::vector<std::string> SetUpWorld(World& world, const Options& options);

}  // namespace lb
