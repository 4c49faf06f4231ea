// Linked against the lowest floor alone: its libraries must not bring widgets.
#include "core/base/prompter.h"

int main()
{
    return NeutralAnswer(MB_OK) == IDOK ? 0 : 1;
}
