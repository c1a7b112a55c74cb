// A file above the engine reaching for a library the engine wraps. It must not compile: CTest builds it
// once per header with the flags the game, the samples and the program are built with.
#include PROBE_HEADER
