// The way the alarm road hands a short message to the station's SMS sender.
#pragma once

#include <QString>

class ISmsSender
{
public:
    virtual ~ISmsSender() = default;
    // Sends text to phone; phoneType is the recipient's PhoneType (0 a mobile
    // number, another value a special number). True when every part went out.
    virtual bool sendSMS(const QString& phone, const QString& text, int phoneType) = 0;
    // The same for a named recipient, so a number that is refused can be
    // reported with the name of the person it was meant for.
    virtual bool sendSMSTo(const QString& name, const QString& phone, const QString& text,
                           int phoneType)
    {
        (void)name;
        return sendSMS(phone, text, phoneType);
    }
};
