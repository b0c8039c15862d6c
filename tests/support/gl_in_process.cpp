// For test binaries that open a real GL context in their own process: the
// Mesa driver keeps a few allocations to the end of the process, which a
// sanitizer build's leak check at exit would report as the test's failure.
// The sanitizer runtime asks for these options when it starts; other builds
// never call this.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
