// quadrivue._core: the viewer's core for Python. A Session plays a
// collection as quadrivue-render plays it and hands back its console report
// and its frame as data; the package around it (quadrivue/__init__.py) adds
// the pictures, which go through quadrivue-render.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "app/accessible_frame.h"
#include "app/current_scene.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"
#include "python/view_session.h"
#include "scene/frame_scene.h"

namespace py = pybind11;

namespace {

py::tuple colourOf(const SceneColour& c) { return py::make_tuple(c.r, c.g, c.b); }

py::tuple pointOf(const Point3& p) { return py::make_tuple(p.x, p.y, p.z); }

// A block's vertices as an n x 3 array of the doubles GL is given.
py::array_t<double> verticesOf(const FrameScene& scene, const LineBlock& block) {
  // A new array of vertexCount rows and 3 columns that owns its memory: the values are copied in,
  // so it stays valid after the scene has changed or gone.
  py::array_t<double> array({static_cast<py::ssize_t>(block.vertexCount), py::ssize_t{3}});
  // Element access without bounds checks; the loop keeps to the shape given above.
  auto out = array.mutable_unchecked<2>();
  const SceneVertex* v = scene.blockVertices(block);
  for (int i = 0; i < block.vertexCount; ++i) {
    out(i, 0) = v[i].x;
    out(i, 1) = v[i].y;
    out(i, 2) = v[i].z;
  }
  return array;
}

py::dict blockOf(const FrameScene& scene, const LineBlock& block) {
  py::dict d;
  d["layer"] = layerName(block.layer);
  // Any primitive but kLines is reported as a strip.
  d["primitive"] = block.primitive == LinePrimitive::kLines ? "lines" : "line_strip";
  d["colour"] = colourOf(block.colour);
  d["width"] = block.width;
  d["vertices"] = verticesOf(scene, block);
  return d;
}

py::dict solidOf(const SceneSolid& solid) {
  py::dict d;
  d["layer"] = layerName(solid.layer);
  d["shape"] = solid.shape == SolidShape::kCone ? "cone" : "sphere";
  d["colour"] = colourOf(solid.colour);
  d["translation"] = py::make_tuple(solid.translation.x, solid.translation.y, solid.translation.z);
  // The key is there either way, with None for a solid that is not rotated, so Python code can
  // read it without testing for it. The tuple is the angle, then the axis.
  if (solid.rotated) {
    d["rotation"] =
        py::make_tuple(solid.rotation.angle, solid.rotation.x, solid.rotation.y, solid.rotation.z);
  } else {
    d["rotation"] = py::none();
  }
  d["radius"] = solid.radius;
  // Only a cone has this key; a sphere's dict goes without it.
  if (solid.shape == SolidShape::kCone) d["height"] = solid.height;
  d["slices"] = solid.slices;
  d["stacks"] = solid.stacks;
  return d;
}

py::dict sceneOf(ViewSession& session) {
  py::dict d;
  // The scene is read only inside withState, and everything is copied into Python objects before
  // the lambda ends. The dict therefore holds no reference to the scene, and later calls on the
  // session do not alter it.
  session.withState([&d] {
    const FrameScene& scene = currentFrameScene();
    py::list blocks;
    for (const LineBlock& block : scene.blocks) blocks.append(blockOf(scene, block));
    py::list solids;
    for (const SceneSolid& solid : scene.solids) solids.append(solidOf(solid));
    d["blocks"] = blocks;
    d["solids"] = solids;
    d["eye"] = pointOf(scene.camera.eye);
    d["target"] = pointOf(scene.camera.target);
    d["up"] = pointOf(scene.camera.up);
  });
  return d;
}

py::dict stateOf(ViewSession& session) {
  py::dict d;
  // viewState, camera and affineCollection are globals, not members of the session, so they are
  // read only inside withState. Reading them outside it would not be tied to this session.
  session.withState([&d] {
    const Point4& v = viewState.projectionVector;
    d["projection_vector"] = py::make_tuple(v.x, v.y, v.z, v.q);
    d["global_step"] = viewState.globalStep;
    d["meridian"] = viewState.meridianIndex;
    d["records"] = affineCollection.count;
    // The flags are compared with 1 to give Python real booleans; any other value reads as False.
    d["show_meridians"] = viewState.showMeridians == 1;
    d["show_axes"] = camera.showAxes == 1;
    d["show_grid"] = camera.showGrid == 1;
    d["show_rays"] = viewState.showRays == 1;
    d["eye"] = pointOf(camera.eye);
  });
  return d;
}

std::string descriptionOf(ViewSession& session) {
  std::string text;
  // The text is moved out to a string of this function, which outlives the callback.
  session.withState([&text] { text = describeFrame(currentFrameFacts()); });
  return text;
}

// Turns the constructor's three Python arguments into a CollectionSource. "default" matches no
// assignment and leaves the kind that CollectionSource starts with; an unknown word such as "url"
// raises ValueError. Path and text are copied whatever the kind.
CollectionSource sourceOf(const std::string& kind, const std::string& path,
                          const std::string& text) {
  CollectionSource source;
  if (kind == "file") {
    source.kind = CollectionSource::Kind::kFile;
  } else if (kind == "text") {
    source.kind = CollectionSource::Kind::kText;
  } else if (kind != "default") {
    throw py::value_error("the collection's kind is default, file or text");
  }
  source.path = path;
  source.text = text;
  return source;
}

void checkDrag(int dx, int dy) {
  // The limits themselves are allowed: kMaxDragPixels passes and one more raises ValueError.
  // Comparing with both bounds avoids taking an absolute value, which the lowest int does not
  // have.
  if (dx < -kMaxDragPixels || dx > kMaxDragPixels || dy < -kMaxDragPixels || dy > kMaxDragPixels) {
    throw py::value_error("a drag moves at most " + std::to_string(kMaxDragPixels) +
                          " pixels either way on either axis");
  }
}

}  // namespace

// The name _core has to match the module file's, since Python looks up the initialising function
// by it. The report goes out as bytes, because a std::string would be decoded as UTF-8 on the way,
// which fails on other bytes.
PYBIND11_MODULE(_core, m) {
  m.doc() = "The Quadrivue viewer's core: a collection played as quadrivue-render plays it.";
  m.attr("COLLECTION_FILE_NAME") = kCollectionFileName;
  // Exported so that Python code can use the same limit checkDrag applies without repeating the
  // number.
  m.attr("MAX_DRAG_PIXELS") = kMaxDragPixels;
  py::class_<ViewSession>(m, "Session")
      .def(py::init([](const std::string& kind, const std::string& path, const std::string& text) {
             // pybind11 takes ownership of the pointer and deletes the session with its Python
             // object. A wrong kind raises from sourceOf before any ViewSession is constructed.
             return new ViewSession(sourceOf(kind, path, text));
           }),
           py::arg("kind"), py::arg("path") = "", py::arg("text") = "")
      .def("press", &ViewSession::press, py::arg("keys"))
      .def(
          "drag",
          [](ViewSession& session, int button, int dx, int dy) {
            // Both checks come before the call, so a refused drag leaves the session as it was.
            if (button < 0 || button > 2) throw py::value_error("the button is 0, 1 or 2");
            checkDrag(dx, dy);
            session.drag(button, dx, dy);
          },
          py::arg("button"), py::arg("dx"), py::arg("dy"))
      .def("report", [](const ViewSession& s) { return py::bytes(s.report()); })
      .def("diagnostics", &ViewSession::diagnostics)
      .def("scene", &sceneOf)
      .def("state", &stateOf)
      .def("describe", &descriptionOf);
}
