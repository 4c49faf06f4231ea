/*
 * Characters per message part: 160, 140, or 70 for Unicode and any other value.
 */
#include "notify/sms/smstypes.h"

int PartSizeOf(TEncodeStyle style)
{
    switch (style) {
    case esSevenBit:
        return 160;
    case esEightBit:
        return 140;
    case esUnicode:
        break;
    }
    return 70;
}
