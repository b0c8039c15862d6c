// The renderer's one clock for deadlines and redraw intervals: monotonic, so
// a change of the wall clock moves no deadline.
#pragma once

#include <time.h>

// CLOCK_MONOTONIC in seconds.
inline double steadySeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
