// The scene guides' fixed sizes and colours, in world units, as the frame's
// scene gives them to GL and to everything else that reads the scene.
#pragma once

// The grids run from -extent to extent in whole units.
inline constexpr int kGridExtent = 3;
// The grey of the grid lines, as the float given to glColor3f for each channel.
inline constexpr float kGridGrey = 0.1f;

// Each axis runs from the origin to this length, at this line width; every
// other line of the frame is one pixel wide.
inline constexpr int kAxisLength = 2;
inline constexpr float kAxisLineWidth = 3.0f;
inline constexpr float kThinLineWidth = 1.0f;

// The cones on the axes' ends: glutSolidCone's base radius, slices and
// stacks, and their heights (the y axis's cone is the taller one).
inline constexpr double kConeBase = 0.1;
inline constexpr int kConeSlices = 12;
inline constexpr int kConeStacks = 9;
inline constexpr double kXConeHeight = 0.5;
inline constexpr double kYConeHeight = 0.6;
inline constexpr double kZConeHeight = 0.5;
