// Start-up: the window, the fixed GL state, the start values of the view
// state and the camera, the perspective (set once, never again), the
// collection file and the four callbacks.
#pragma once

#include "app/shared_facts.h"

// The title: the program's name, one blank, the credit.
inline constexpr const char* kWindowTitle =
    "Quadrivue XYQZ. Meridian-Affine. by the Quadrivue authors";

// The default projection vector, global step 0, the camera's start, the
// perspective, then the collection file (the only console output of
// start-up).
void initScene();
// The same with another collection file, for tools that render a given one.
void initScene(const char* collectionFileName);

// Everything up to the main loop; the toolkit may consume its own options.
void startViewer(int* argc, char** argv);
void startViewer(int* argc, char** argv, const char* collectionFileName);

// startViewer, then beforeMainLoop when given (the desktop's own watch on
// the window), then the toolkit's main loop, which never returns.
void runViewer(int* argc, char** argv, void (*beforeMainLoop)() = nullptr);
