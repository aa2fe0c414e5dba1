// Defaults of the sanitizers' runtimes for a test program built with QUORVANE_SANITIZE.
// Options given in ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS still take precedence.

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:halt_on_error=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Memory that system libraries keep for the life of the process (font and display
// caches, the offscreen platform), not the program's.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libglib-2.0.so\n";
}
}
