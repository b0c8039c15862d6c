// MeshScene: the frame scene as solids, for printing and for other viewers:
// every segment a tube (a prism of eight sides with flat ends), a ball on
// every point where segments meet or end, the cones and the ball of the
// overlay as the solids they are, all in the scene's coordinates before the
// camera. Each tube, ball and solid is a closed shell of its own; no two
// shells share an edge, so the whole is closed (each edge joins exactly two
// triangles) however the shells overlap.
//
// What the frame draws twice is made once: a segment drawn again, and the
// part of a line that lies on another, which the wider of the two keeps (of
// two alike, the one drawn first). The parts are the colours, in the order
// they are first drawn, each with its triangles (counter-clockwise seen from
// outside) and a normal for each vertex.
#pragma once

#include <array>
#include <vector>

#include "outputs/drawn_scene.h"

struct MeshPart {
  SceneColour colour;
  std::vector<Point3> vertices;
  std::vector<Point3> normals;
  std::vector<std::array<unsigned, 3>> triangles;
};

struct MeshScene {
  std::vector<MeshPart> parts;

  std::size_t triangleCount() const;
};

// The largest side of the box around the cage (the meridian's lines); 0
// when it has no extent.
double cageSide(const DrawnScene& scene);

// A two-hundredth of the largest side of the box around what the frame
// draws: tubes a millimetre thick on a print 10 cm across. When the cage
// lies apart from the guides, the gap between them is left out (the cage's
// side and the guides' added), so a cage carried far from the axes is not
// sized by that distance. 0.01 for a frame that draws nothing.
float defaultTubeRadius(const DrawnScene& scene);

MeshScene buildMeshScene(const DrawnScene& scene, float tubeRadius);

// The largest side of the box around everything the frame draws (its lines
// and solids, not the tubes' reach); 0 when it draws nothing of any extent.
double drawnSide(const DrawnScene& scene);

// The colour of a base.
inline constexpr SceneColour kBaseColour{0.5f, 0.5f, 0.5f};

// A flat plate under the mesh for a printer's bed (z up, as slicers take
// it): the box around the mesh's footprint in x and y, four tube radii
// thick, its top a radius above the mesh's lowest point, so that the lowest
// joints reach into it and the model stands on it. A closed box of its own,
// in its own grey part. Nothing for an empty mesh.
void addBase(MeshScene& mesh, double tubeRadius);

// Every corner `factor` times as far from the origin (to millimetres or
// metres); the normals stay.
void scaleMesh(MeshScene& mesh, double factor);
