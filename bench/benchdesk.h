// A desk for the export benchmarks: every save goes to one file (Asked, when
// set, is called as the save dialog would open), and the print preview is
// taken as shown.
#pragma once

#include "notify/sheets/sheetdesk.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

class BenchFileDesk : public ISheetDesk
{
public:
    explicit BenchFileDesk(QString file) : File(std::move(file)) {}
    QString ChooseSaveFile(const QString&, const QString&) override
    {
        if (Asked)
            Asked();
        return File;
    }
    bool PrintPreview(const TSheet&, std::shared_ptr<const TSheetRowSpool>, const QString&) override
    {
        return true;
    }

    std::function<void()> Asked;

private:
    QString File;
};
