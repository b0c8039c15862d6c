// CollectionReport: the collection file as the reader understood it, for a
// view of the file beside its text: every value as the echo shows it (angles
// in degrees), where it stands in the file, and the reader's diagnostics with
// the lines they name.
//
// Places count bytes from the start of the file and lines from 1. A value
// whose read failed stands nowhere (offset -1): it repeats the value last
// read into the same variable, and its line is the one where reading failed.
#pragma once

#include <string>
#include <vector>

#include "affine/affine_record.h"
#include "affine/number_scanner.h"

struct ReportedValue {
  double value = 0.0;  // a float as read, or an int (the count, a code): both exact in it
  NumberPlace place;

  bool inFile() const { return place.offset >= 0; }
};

struct ReportedRecord {
  ReportedValue code;
  // parameterCount(code) of them, in file order.
  ReportedValue parameters[AffineRecord::kParameterCount];
  // Within the 90 slots; a record beyond them is read and echoed only.
  bool stored = false;
};

struct ReportedDiagnostic {
  int line = 0;      // 0: the diagnostic names no line
  std::string text;  // the line written on the diagnostics stream, without its newline
};

struct CollectionReport {
  // Records reported one by one: the 90 used and more, but not the millions
  // a large file may hold.
  static constexpr int kMaxRecords = 200;

  bool opened = false;
  ReportedValue projectionVector[4];  // x, y, z, q
  ReportedValue count;
  std::vector<ReportedRecord> records;  // the first of those the echo shows
  int recordsLeftOut = 0;               // the rest of them
  std::vector<ReportedDiagnostic> diagnostics;
};
