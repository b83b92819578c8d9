#include "platform/render/material.hpp"

namespace lb {

// Written out rather than with LB_DESCRIBE_RECORD: that macro's parameter is named `Record` and so also
// replaces `ValueKind::Record` inside it.
const ValueType& describe(TypeTag<Material>) {
  static const ValueType type = [] {
    ValueType t{ValueKind::Record, "Material"};
    t.copy = &detail::copyValue<Material>;
    FieldListBuilder<Material>(t.fields)
        .field("color", &Material::color)
        .field("transparent", &Material::transparent)
        .field("lit", &Material::lit)
        .field("twoSided", &Material::twoSided)
        .field("fog", &Material::fog);
    return t;
  }();
  return type;
}

}  // namespace lb
