// For a test binary that reads 3MF files back with lib3mf: Debian's lib3mf
// 1.8 leaves a few of libzip's records allocated for every archive it
// reads, which a sanitizer build's leak check at exit would report as the
// test's failure. Only those are let be; any other leak still fails it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }
