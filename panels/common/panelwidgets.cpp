/*
 * Creates the panels' controls, each with the given Latin-1 object name and the given parent.
 * Group installs a grid layout that GridOf reads back. Band stacks fixed-height frames, in call
 * order, into the vertical column that ColumnOf creates on first use. AddValueRow and AddLaserRows
 * lay out caption, value edit and unit triples on a grid, parented to the grid's widget.
 */
#include "panels/common/panelwidgets.h"

#include "core/ui/translate.h"

namespace panels {

TUEdit* ValueEdit(QWidget* parent, const char* name, int width)
{
    auto* e = new TUEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFixedWidth(width);
    return e;
}

TULabel* Caption(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TULabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

TULabel* Unit(QWidget* parent, const char* name, const QString& text)
{
    TULabel* l = Caption(parent, name, text);
    // KeepDesignTag marks the unit label so its design text is kept as written.
    SetTag(l, KeepDesignTag);
    return l;
}

TUGroupBox* Group(QWidget* parent, const char* name, const QString& title)
{
    auto* g = new TUGroupBox(title, parent);
    g->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    return g;
}

QGridLayout* GridOf(QWidget* group)
{
    // Returns null when the widget's layout is not a grid, for example a widget that Group did not
    // make.
    return qobject_cast<QGridLayout*>(group->layout());
}

QVBoxLayout* ColumnOf(QWidget* frame)
{
    if (auto* v = qobject_cast<QVBoxLayout*>(frame->layout()))
        return v;
    // The new column has no margins or spacing, so adjacent bands touch.
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    return v;
}

void SetBandHeight(QWidget* band, int height)
{
    band->setFixedHeight(height);
}

QFrame* Band(QWidget* frame, const char* name, int height, bool keepDesign)
{
    auto* band = new QFrame(frame);
    band->setObjectName(QString::fromLatin1(name));
    SetBandHeight(band, height);
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(4, 2, 4, 2);
    if (keepDesign)
        SetTag(band, KeepDesignTag);
    // Each band is appended to the bottom of the frame's column, so bands appear in the order they
    // are made.
    ColumnOf(frame)->addWidget(band);
    return band;
}

QLabel* PictureLabel(QWidget* band, const char* name)
{
    auto* image = new QLabel(band);
    image->setObjectName(QString::fromLatin1(name));
    image->setAlignment(Qt::AlignCenter);
    // band must already have a layout, as every Band has, or this call has nothing to add the
    // image to.
    band->layout()->addWidget(image);
    return image;
}

TUEdit* AddValueRow(QGridLayout* grid, int row, int column, const char* captionName,
                    const QString& caption, const char* editName, const char* unitName,
                    const QString& unit)
{
    // The grid must already be installed on a widget, because that widget becomes the parent of
    // all three controls.
    QWidget* parent = grid->parentWidget();
    grid->addWidget(Caption(parent, captionName, caption), row, column);
    TUEdit* edit = ValueEdit(parent, editName);
    grid->addWidget(edit, row, column + 1);
    // A null unitName leaves cell column + 2 empty; unit is then ignored.
    if (unitName)
        grid->addWidget(Unit(parent, unitName, unit), row, column + 2);
    return edit;
}

TLaserRows AddLaserRows(QGridLayout* g)
{
    TLaserRows r;
    // The rows fill two blocks of columns, 0 to 2 and 3 to 5. The stretch on column 6 keeps both
    // blocks packed at the left.
    r.Input = AddValueRow(g, 0, 0, "Label1", QStringLiteral("输入电平"), "m_inlevel", "Label6",
                          QStringLiteral("[dBuV]"));
    r.Current = AddValueRow(g, 1, 0, "Label2", QStringLiteral("工作电流"), "m_optcurrent", "Label7",
                            QStringLiteral("[mA]"));
    r.Power = AddValueRow(g, 2, 0, "Label3", QStringLiteral("输出功率"), "m_optpower", "Label8",
                          QStringLiteral("[dBm]"));
    r.Temperature = AddValueRow(g, 0, 3, "Label4", QStringLiteral("泵浦温度"), "m_opt_temp",
                                "Label9", QStringLiteral("[℃]"));
    r.Tec = AddValueRow(g, 1, 3, "Label5", QStringLiteral("制冷电流"), "m_tec", "Label10",
                        QStringLiteral("[mA]"));
    g->setColumnStretch(6, 1);
    return r;
}

} // namespace panels
