// The axes' names drawn with GL where the frame left off: bitmap text
// (GLUT's 18-pixel Helvetica) for the pixels read back, and inside a gl2ps
// page the same text as gl2ps text, so that the PDF and the EPS hold it as
// text. The camera of `view` is loaded for the while and the frame's state
// is given back.
#pragma once

#include <vector>

#include "outputs/axis_labels.h"
#include "outputs/view_projection.h"

void drawAxisLabels(const std::vector<AxisLabel>& labels, const ViewProjection& view);
