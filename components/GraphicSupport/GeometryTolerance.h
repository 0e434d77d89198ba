#pragma once

// Two coordinates closer than this (micrometres) count as equal throughout geometry, shapes,
// typesetting and the book model.
inline constexpr double kGeometryTolerance = 0.1;
