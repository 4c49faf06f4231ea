// A desk for the export benchmarks: every save goes to one file, and the
// print preview is taken as shown.
#pragma once

#include "notify/sheets/sheetdesk.h"

#include <QString>

#include <utility>

class BenchFileDesk : public ISheetDesk
{
public:
    explicit BenchFileDesk(QString file) : File(std::move(file)) {}
    QString ChooseSaveFile(const QString&, const QString&) override { return File; }
    bool PrintPreview(const TSheet&, const QString&) override { return true; }

private:
    QString File;
};
