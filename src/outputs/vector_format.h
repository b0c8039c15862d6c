// The formats of a vector picture of the last frame, one file per format.
#pragma once

enum class VectorFormat { kSvg, kPdf, kEps };
