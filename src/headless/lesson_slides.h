// quadrivue-render --lesson: every step of a lesson file drawn in one run of
// the viewer, the view started afresh for each step (its collection read and
// its events played, as the page opens a step), each step's console report
// on standard output in turn, its picture written as a numbered PNG, SVG or
// EPS, and every step with its text in one PDF handout.
#pragma once

#include "headless/address_space.h"
#include "headless/render_options.h"

// The whole run of options.lessonPath, under `space` as any run; the exit
// status.
int renderLesson(const RenderOptions& options, const AddressSpace& space);
