/*
 * Lists the material's five values under the names by which reflection finds them.
 */
#include "platform/render/material.hpp"

namespace lb {

LB_DESCRIBE_RECORD(Material, r) {
  r.field("color", &Material::color);
  r.field("transparent", &Material::transparent);
  r.field("lit", &Material::lit);
  r.field("twoSided", &Material::twoSided);
  r.field("fog", &Material::fog);
}

}  // namespace lb
