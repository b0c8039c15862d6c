// The viewer's console report is a documented output: when it cannot be
// written (standard output on a full disk, say) the viewer says so once on
// standard error, goes on drawing, and ends with status 1 instead of 0.
#pragma once

// Call before the toolkit starts, so that its end comes after every other
// exit handler.
void failWhenReportIsLost();

// 0, or 1 once the report could not be written: the status of an end that
// bypasses the exit handlers.
int reportExitStatus();
