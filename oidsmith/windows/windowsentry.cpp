// The tool's windows as a program of their own. `oidsmith` without arguments
// runs it in its place, so a command-line import loads no Qt library at all.
#include "oidsmith/ui/toolapp.h"

int main(int argc, char** argv)
{
    return RunOidsmithWindows(argc, argv);
}
