// Checks the printed cells of a sheet: each page is drawn as the print
// preview draws it (a screen image) and as it prints (a PDF), and every cell
// text's advance, in the font and size it is drawn with, is compared with
// the width the printer's layout gives it inside its cell.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TSheet;
class TSheetRowSpool;

// One line per cut cell: "<name>: <preview|print> page <n> <cell>: "<text>"
// needs <x> pt, its cell holds <y> pt".
QStringList CheckPrintedCells(const TSheet& sheet, std::shared_ptr<const TSheetRowSpool> rows,
                              const QString& name);
