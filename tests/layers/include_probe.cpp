// Compiled with one library's include paths to show which headers that library can see.
#define VORANEX_QUOTED(x) #x
#define VORANEX_HEADER(x) VORANEX_QUOTED(x)
#include VORANEX_HEADER(PROBE_HEADER)
