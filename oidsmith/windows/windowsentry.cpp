// The tool's windows as a module the program loads only when it starts
// without arguments, so a command-line import loads no Qt library at all.
#include "oidsmith/ui/toolapp.h"

extern "C" __attribute__((visibility("default"))) int OidsmithRunWindows(int* argc, char** argv)
{
    return RunOidsmithWindows(*argc, argv);
}
