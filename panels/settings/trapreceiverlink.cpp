// The trap receiver window lives with the device administration forms; the
// view's button reaches it only through this function.
#include "panels/settings/commongetfrm.h"

#include "console/devices/devicewindows.h"

void OpenTrapReceiverForm(const TMainNode& node, QWidget* parent)
{
    ShowTrapReceivers(parent, node.IP, node.Mac, node.Id);
}
