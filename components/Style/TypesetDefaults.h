#pragma once

// The length the typesetter falls back on where nothing else gives one: 12 points in
// micrometres. The default of the optional-measure attributes copies it.
inline constexpr double kTypesetDefaultLength = 4233.672;
