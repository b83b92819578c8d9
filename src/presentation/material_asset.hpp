#pragma once
// Materials kept as small data files ("materials/swoosh_red.json": the `Material` fields by name), for the
// per-attack trail materials. Each file is read once per process.
//
//   { "color": [1, 0.4, 0.2, 0.9], "transparent": true, "lit": false, "twoSided": true }

#include "platform/render/material.hpp"

namespace lb {

namespace MaterialAssets {
/// The material of an asset file, or null for an empty path or a file that cannot be read (logged once, with the
/// file and the problem). Lives for the whole run.
const Material* Find(const AssetPath& path);
}  // namespace MaterialAssets

}  // namespace lb
