#include "console/main/ipbindfrm.h"

#include "console/consoleui.h"
#include "core/base/globals.h"
#include "core/base/inifile.h"
#include "core/ui/stationutils.h"
#include "core/ui/ucontrols.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Tbipconfig::Tbipconfig(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("bipconfig"));
    setWindowTitle(QStringLiteral("IP设置"));
    lb_ip = MakeLabel(this, "lb_ip", QStringLiteral("绑定IP"));
    cb_iplist = new TUComboBox(this);
    cb_iplist->setObjectName(QStringLiteral("cb_iplist"));
    cb_iplist->setEditable(true);
    cb_iplist->setMinimumWidth(220);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"));
    BitBtn1->setDefault(true);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"));

    auto* row = new QHBoxLayout;
    row->addWidget(lb_ip);
    row->addWidget(cb_iplist, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    cb_iplist->addItem(QStringLiteral("0.0.0.0"));
    cb_iplist->addItems(GetLocalIPList());
    // Because the combo is editable, setEditText shows the stored address even when it is not in
    // the list.
    cb_iplist->setEditText(IniReadString(MessageIniFile, QStringLiteral("IniMain"),
                                         QStringLiteral("localip"), QStringLiteral("0.0.0.0")));

    connect(BitBtn1, &QPushButton::clicked, this, &Tbipconfig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tbipconfig::BitBtn2Click);
    FormCreate();
}

void Tbipconfig::BitBtn1Click()
{
    // Trimmed so blanks around the address do not fail the check.
    const QString address = cb_iplist->currentText().trimmed();
    // Every socket binds this address at the next start: a typing error
    // would leave the station without SNMP.
    if (!IsValidIP(address)) {
        SayUserMessage(QStringLiteral("INPUT_A_PROPER_IP"), QStringLiteral("请输入正确的IP地址"));
        cb_iplist->setFocus();
        return;
    }
    // Spaces inside are stripped before storing, and the value is written only after the check
    // passed.
    UpdateIniFileItem(MessageIniFile, QStringLiteral("IniMain"), QStringLiteral("localip"),
                      QString(address).remove(QLatin1Char(' ')));
    accept();
}

void Tbipconfig::BitBtn2Click()
{
    reject();
}
