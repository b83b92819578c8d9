#pragma once
// The screen UI's palette: dark translucent rounded panels, white outlined text, one gold accent for the
// primary button. Sizes are reference pixels of a 720-pixel-high canvas.

#include "platform/math/math.hpp"

namespace lb::UiStyle {

inline constexpr Color kPanel{0.06f, 0.07f, 0.10f, 0.78f};
inline constexpr Color kButton{0.16f, 0.18f, 0.24f, 0.90f};
inline constexpr Color kAccent{0.96f, 0.76f, 0.22f, 1.0f};  ///< gold: the primary button
inline constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kTextOnAccent{0.12f, 0.09f, 0.03f, 1.0f};
inline constexpr Color kPlaceholder{1.0f, 1.0f, 1.0f, 0.45f};
inline constexpr float kCornerRadius = 14;
inline constexpr float kTouchTarget = 96;  ///< smallest side of anything a thumb must hit
inline constexpr float kBodyFontSize = 28;
inline constexpr float kTitleFontSize = 56;

}  // namespace lb::UiStyle
