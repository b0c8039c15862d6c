// Start-up: the window, the fixed GL state, the start values of the view
// state and the camera, the perspective (set once, never again), the
// collection file and the four callbacks.
#pragma once

#include <cstdio>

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

// initScene with the collection read from `stream`, which stays open, and
// named `fileName` in the console: for a tool that shows one view after
// another in one window (the renderer's lessons).
void initSceneFromStream(std::FILE* stream, const char* fileName);

// Everything up to the main loop; the toolkit may consume its own options.
void startViewer(int* argc, char** argv);
void startViewer(int* argc, char** argv, const char* collectionFileName);
// The same without a collection read, for initSceneFromStream to read one.
void startViewerWindow(int* argc, char** argv);

// startViewer, then beforeMainLoop when given (the desktop's own watch on
// the window), then the toolkit's main loop, which never returns.
void runViewer(int* argc, char** argv, void (*beforeMainLoop)() = nullptr);
