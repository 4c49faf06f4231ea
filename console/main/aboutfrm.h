// "关于": the program's name, version, platforms, the running operating
// system and the machine's physical memory.
#pragma once

#include "core/ui/bform.h"

#include <QString>

#include <cstdint>

class TULabel;
class TUBitBtn;
class QLabel;

// "#,###" of the workstation's format (0 gives no digits) + " KB".
QString MemoryText(std::uint64_t bytes);
// The operating-system line: name, a line break, a blank and the version
// (with the kernel in brackets when given).
QString OsText(const QString& name, const QString& version, const QString& kernel);

class TFrmAbout : public TbForm
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    QLabel* imgPic;
    TULabel* lblProductName;
    TULabel* lblProductName1;
    TULabel* lblVersion;
    TULabel* lblVersion1;
    TULabel* lblOs;
    TULabel* lblMemory;
    TULabel* lblOthers;
    TUBitBtn* btnClose;

    void FormShow();

protected:
private:
    QString OsCaption, MemoryCaption, OthersCaption;
    bool Filled = false;
};
