// "IP设置": the local address every SNMP socket of the station binds to
// ([IniMain] "localip"); the choice takes effect at the next start.
#pragma once

#include "core/ui/bform.h"

class TULabel;
class TUComboBox;
class TUBitBtn;

class Tbipconfig : public TbForm
{
    Q_OBJECT
public:
    explicit Tbipconfig(QWidget* parent = nullptr);

    TULabel* lb_ip;
    TUComboBox* cb_iplist;
    TUBitBtn* BitBtn1; // OK
    TUBitBtn* BitBtn2; // Cancel

    // Stores the address and closes with Accepted; an address that is no
    // dotted IPv4 address is refused with a box and nothing is stored.
    void BitBtn1Click();
    void BitBtn2Click();
};
