// The labelled rows of a device form's grid: label, box and an optional
// button beside the box, one row after another.
#pragma once

#include "console/consoleui.h"
#include "core/ui/ucontrols.h"

#include <QGridLayout>

class TFormRows
{
public:
    TFormRows(QWidget* owner, QGridLayout* grid) : Owner(owner), Grid(grid) {}

    void Add(const char* label, const QString& text, QWidget* field, QWidget* extra = nullptr)
    {
        Grid->addWidget(MakeLabel(Owner, label, text), Row, 0);
        Grid->addWidget(field, Row, 1);
        if (extra)
            Grid->addWidget(extra, Row, 2);
        ++Row;
    }
    // The next free row.
    int Next() const { return Row; }

private:
    QWidget* Owner;
    QGridLayout* Grid;
    int Row = 0;
};
