/*
 * Provides the single definition that each extern declaration links to.
 */
#include "app/viewer_globals.h"

ViewState viewState;
OrbitCamera camera;
AffineCollection affineCollection;
