// Short-message PDUs of the GSM modem in PDU mode: the SMS-SUBMIT the station
// sends and the received messages it lists and reads. Hexadecimal is written
// with upper-case digits. Every decoder checks its bounds and fails instead of
// reading past its input.
#pragma once

#include "notify/sms/smstypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

struct TPduPart
{
    QString Hex;    // hexadecimal text
    int Octets = 0; // octets the text stands for
    int Length = 0; // the user-data length field (user data only)
};

QString ByteToHex(std::uint8_t byte);

// Codes packed 8 into 7 octets (n codes give n - n div 8 octets). Only the low
// seven bits of a code are packed, so one code above 127 spoils no other.
QByteArray Pack7Bit(const QByteArray& codes);
// Every 7 octets give 8 characters; a last group that holds seven characters
// gives an eighth of code 0.
QByteArray Unpack7Bit(const QByteArray& octets);
// Four hexadecimal digits per UTF-16 unit; false when a group is not hexadecimal.
bool DecodeUCS2(const QString& hex, QString& text);

// The bytes a text travels as with the 8-bit coding.
QByteArray SingleByteText(const QString& text);

// Header from the service-centre octet up to the validity period; Octets
// counts the leading "00" octet and leaves out the user-data length.
TPduPart BuildPduHeader(const QString& phone, TPhoneStyle phoneStyle, TEncodeStyle encodeStyle);
TPduPart EncodeUserData(const QString& part, TEncodeStyle encodeStyle);

// One part ready for the modem.
struct TSubmitPdu
{
    QString Pdu;        // header, user-data length, user data
    int TpduLength = 0; // the length "AT+CMGS=" announces
};
TSubmitPdu BuildSubmitPdu(const QString& phone, const QString& part, TPhoneStyle phoneStyle,
                          TEncodeStyle encodeStyle);

// The text cut into the parts that each fit one message of the coding
// (70 UTF-16 units, 160 septets or 140 bytes), never inside a character.
QStringList SplitMessage(const QString& text, TEncodeStyle encodeStyle);
// The coding a message goes out in: UCS-2 instead of 7-bit when the GSM
// alphabet lacks one of its characters, otherwise the coding wanted.
TEncodeStyle MessageEncoding(const QString& text, TEncodeStyle wanted);

// A number the modem can be given: digits only, after trimming.
bool IsDialableNumber(const QString& phone);

QString DecodeServiceCentre(const QString& address, bool stripF);
QString DecodeOriginator(const QString& address, bool stripF);

// The reply of "AT+CMGR=index" into item.
bool DecodeReadReply(const QString& reply, int index, TSMSItem& item);
// One "+CMGL" entry of a listing into item.
bool DecodeListEntry(const QString& entry, TSMSItem& item);
// A listing cut into its "+CMGL" entries.
QStringList SplitMessageList(const QString& reply);
