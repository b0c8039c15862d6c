/*
 * Joins the program's name and the version constant with a space.
 */
#include "headless/render_version.h"

#include <string>

#include "headless/quadrivue_version.h"

std::string renderVersion() { return std::string("quadrivue-render ") + kQuadrivueVersion; }
