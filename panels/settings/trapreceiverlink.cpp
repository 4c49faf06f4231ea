// The trap receiver window lives with the device administration forms; the
// view's button reaches it only through this function.
#include "panels/settings/commongetfrm.h"

void OpenTrapReceiverForm(const TMainNode&, QWidget*) {}
