// The collection as the reader understood it, as JSON for the page's view of
// the file beside its text:
//
//   {"opened": true,
//    "projectionVector": [VALUE x4], "count": VALUE,
//    "records": [{"code": VALUE, "type": "Rotate" or null, "stepped": false,
//                 "stored": true, "parameters": [{"meaning": "angle", ...VALUE}]}],
//    "recordsLeftOut": 0,
//    "diagnostics": [{"line": 3, "text": "..."}]}
//
// where a VALUE is {"text": "30", "offset": 12, "length": 2, "line": 3}: the
// text the console echo shows for it, and where it stands in the file (bytes
// from the start, lines from 1; offset -1 when the read failed). Line 0 in a
// diagnostic names no line.
#pragma once

#include <string>

#include "affine/collection_report.h"

std::string collectionReportJson(const CollectionReport& report);
