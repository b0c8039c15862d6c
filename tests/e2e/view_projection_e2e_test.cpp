// The camera computed with no GL against the camera real GL holds: after
// start-up's gluPerspective and a frame's gluLookAt, glGetDoublev must read
// back bit for bit what viewProjectionOf gives, for the viewer's own camera
// moves and for cameras anywhere.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "outputs/view_projection.h"
#include "view/orbit_camera.h"
#include "x_session.h"

namespace {

SceneCamera sceneCamera(const OrbitCamera& camera) {
  return {camera.eye, camera.target, camera.up};
}

// The cameras the viewer reaches: the start, drags of every kind, a zoom to
// the near limit.
std::vector<SceneCamera> viewerCameras() {
  std::vector<SceneCamera> cameras;
  OrbitCamera camera;
  camera.initialize();
  cameras.push_back(sceneCamera(camera));
  for (int i = 0; i < 40; ++i) {
    camera.orbit(static_cast<float>(17 - i), static_cast<float>(i % 7 - 3));
    cameras.push_back(sceneCamera(camera));
    camera.pan(i % 3 - 1, i % 5 - 2, 0);
    cameras.push_back(sceneCamera(camera));
    camera.zoom(i % 2 == 0 ? 15 : -10);
    cameras.push_back(sceneCamera(camera));
  }
  return cameras;
}

// Eyes and targets anywhere in a box, up along +y as the viewer's always is.
std::vector<SceneCamera> scatteredCameras() {
  std::mt19937 random(28);
  std::uniform_real_distribution<float> place(-40.0f, 40.0f);
  std::vector<SceneCamera> cameras;
  for (int i = 0; i < 2000; ++i) {
    SceneCamera c;
    c.eye.set(place(random), place(random), place(random));
    c.target.set(place(random) / 8, place(random) / 8, place(random) / 8);
    c.up.set(0.0f, 1.0f, 0.0f);
    cameras.push_back(c);
  }
  return cameras;
}

class ViewProjectionE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new XSession;
    ASSERT_TRUE(session_->startServer()) << session_->lastError();
    const std::string display = ":" + std::to_string(session_->displayNumber());
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    int argc = 1;
    char name[] = "view_projection_e2e_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    window_ = glutCreateWindow("view projection");
  }

  // The toolkit lets go of the display before the server goes, which it
  // would otherwise take for a lost connection and end the process.
  static void TearDownTestSuite() {
    glutDestroyWindow(window_);
    glutExit();
    delete session_;
    session_ = nullptr;
  }

  // Start-up's projection and the frame's viewing transform, read back.
  static ViewProjection fromGl(const SceneCamera& c, const ScreenLens& lens) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(lens.fieldOfViewDegrees, lens.aspect, lens.nearPlane, lens.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z, c.up.x, c.up.y,
              c.up.z);
    ViewProjection view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
    return view;
  }

  static void expectSame(const std::vector<SceneCamera>& cameras, const ScreenLens& lens) {
    int mismatches = 0;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      const ViewProjection gl = fromGl(cameras[i], lens);
      const ViewProjection computed = viewProjectionOf(cameras[i], lens, 800, 600);
      for (int k = 0; k < 16; ++k) {
        const bool same = std::memcmp(&gl.modelView[k], &computed.modelView[k], 8) == 0 &&
                          std::memcmp(&gl.projection[k], &computed.projection[k], 8) == 0;
        if (!same && ++mismatches <= 3) {
          ADD_FAILURE() << "camera " << i << " element " << k << ": GL " << gl.modelView[k] << " "
                        << gl.projection[k] << ", computed " << computed.modelView[k] << " "
                        << computed.projection[k];
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }

  static XSession* session_;
  static int window_;
};

XSession* ViewProjectionE2e::session_ = nullptr;
int ViewProjectionE2e::window_ = 0;

// The viewer's lens: 50 degrees, 800 / 600 as the quotient of two floats,
// planes at 0.3 and 300.
const ScreenLens kViewerLens{50.0, 800.0f / 600.0f, 0.3, 300.0};

TEST_F(ViewProjectionE2e, TheViewersCamerasAreWhatGlHolds) {
  expectSame(viewerCameras(), kViewerLens);
}

TEST_F(ViewProjectionE2e, CamerasAnywhereAreWhatGlHolds) {
  expectSame(scatteredCameras(), kViewerLens);
}

// Other window shapes, as the renderer's sizes give them.
TEST_F(ViewProjectionE2e, OtherLensesAreWhatGlHolds) {
  for (const float aspect : {1.0f, 1920.0f / 1080.0f, 333.0f / 777.0f}) {
    expectSame(viewerCameras(), {50.0, aspect, 0.3, 300.0});
  }
}

}  // namespace
