// Control makers of the device panels: each creates a control with its
// component name and design text in one call, so a panel's constructor reads
// as its layout.
#pragma once

#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace panels {

// A read-only value edit.
TUEdit* ValueEdit(QWidget* parent, const char* name, int width = 72);
// A caption label (translated by name).
TULabel* Caption(QWidget* parent, const char* name, const QString& text);
// A unit label: keeps its design text (tag 99).
TULabel* Unit(QWidget* parent, const char* name, const QString& text);
// A group box with a grid layout.
TUGroupBox* Group(QWidget* parent, const char* name, const QString& title);
QGridLayout* GridOf(QWidget* group);
// A band of the panel's top-to-bottom column, fixed height; tag 99 keeps it
// untranslated.
QFrame* Band(QWidget* frame, const char* name, int height, bool keepDesign = false);
// The picture band's image, centred.
QLabel* PictureLabel(QWidget* band, const char* name = "Image1");
// A caption, value edit and unit in one grid row starting at column.
TUEdit* AddValueRow(QGridLayout* grid, int row, int column, const char* captionName,
                    const QString& caption, const char* editName, const char* unitName,
                    const QString& unit);
// The laser module rows of the optical transmitters: input level, working
// current and output power in the first column, pump temperature and
// cooling current in the second.
struct TLaserRows
{
    TUEdit *Input, *Current, *Power, *Temperature, *Tec;
};
TLaserRows AddLaserRows(QGridLayout* grid);
// The frame's column of bands (created on first use).
QVBoxLayout* ColumnOf(QWidget* frame);
// Sets a band's height (it stays fixed).
void SetBandHeight(QWidget* band, int height);

} // namespace panels
