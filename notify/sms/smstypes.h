// Short-message records and settings shared by the SMS driver, its codec and
// the handlers of its events.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

enum TEncodeStyle : std::uint8_t { esSevenBit, esEightBit, esUnicode };
enum TPhoneStyle { psMobilePhone, psSpecialPhone };

// The part size that fits one message for a coding.
int PartSizeOf(TEncodeStyle style);

// One short message as the driver's events see it.
struct TSMSItem
{
    std::int32_t Index = 0; // index in the modem's store (received messages)
    QString ServiceCentre;  // received messages
    TEncodeStyle Encoding = esSevenBit;
    QDateTime Time;          // invalid when unknown
    std::uint8_t Status = 0; // 1 unread, 2 read, 3 stored unsent, 4 stored sent, 0 other
    QString Text;            // when sending: the part being sent
    QString Phone;           // destination of a message being sent
    QString Originator;      // sender of a received message

    // Sending only. The number form the message goes out with, so a failed
    // message can be resent to the same kind of number.
    TPhoneStyle PhoneStyle = psMobilePhone;
    // The whole text handed to the driver, and what of it is not yet sent
    // (this part and every later one), so a failure can be resent from the
    // failed part on instead of losing the parts after it.
    QString Message;
    QString Unsent;
    int PartIndex = 0;
    int PartCount = 1;
};
