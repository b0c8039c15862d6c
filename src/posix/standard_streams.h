// The desktop programs' first act: standard input, output and error, if any
// of them is closed, are opened on /dev/null.
//
// A closed descriptor 0, 1 or 2 is the lowest free one, so the next thing
// opened takes it: the X connection, say, which then receives the console
// report as protocol bytes and stalls the program for good. With the three
// taken first, the report of a closed standard output goes nowhere instead.
#pragma once

// Call before anything opens a descriptor.
void openClosedStandardStreams();
