// Linked against the alarm core alone: its libraries must not bring widgets.
#include "core/alarm/trapqueue.h"

int main()
{
    TTrapQueue queue;
    return queue.Waiting() == 0 ? 0 : 1;
}
