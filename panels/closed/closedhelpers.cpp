/*
 * Shared helpers for the closed family panels. Some read module notes and discrete alarm values
 * from the database; others build read-only edits and captions and open the note editor. The
 * layout helpers move captions and controls after translation: TTableHeads::Fit measures how far
 * translated heads push later columns right, and PlaceRow shifts each row's cells by the same
 * amounts. When a group box exactly fills its parent frame, each layout fix grows the frame along
 * with the box.
 */
#include "panels/closed/closedhelpers.h"

#include "core/db/queries.h"
#include "core/db/sqldialect.h"
#include "core/ui/uedit.h"
#include "panels/common/moduletextfrm.h"

#include <algorithm>

namespace panels {

QString ModuleNote(int stationId, int moduleIndex, const QString& table, const QString& column)
{
    // The column name is one of our own constants, never outside input.
    DataSet rows;
    // Reads the named column of the first matching moduleinfo row. A failed query or no row gives
    // an empty string.
    if (!OpenDataSet(rows,
                     SqlStatement(QStringLiteral("select %1 from moduleinfo where mdINDEX = ? and "
                                                 "tablename = ? and StationID = ?")
                                      .arg(column),
                                  {moduleIndex, table, stationId}),
                     false) ||
        rows.IsEmpty())
        return {};
    return rows.Text(column);
}

QLineEdit* PlacedEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Edits start read-only; a caller that needs input turns that off.
    e->setReadOnly(true);
    e->setGeometry(left, top, width, height);
    KeepStartShown(e);
    return e;
}

QLabel* PlacedCaption(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

void OpenNoteEditor(QWidget* row, const TMainNode& node, const QString& title, int moduleIndex,
                    int noteKind)
{
    // The editor is parented to the row's window and also told about the row and the note kind. It
    // gets the node's IP, MAC, model, kind and the module index before exec blocks until it
    // closes.
    TFrmModuleText editor(row->window(), row, noteKind);
    editor.SetTitle(title);
    editor.SetDeviceIP(node.IP);
    editor.SetMac(node.Mac);
    editor.SetModel(node.Model);
    editor.SetSortIndex(node.SortIndex);
    editor.SetModuleIndex(moduleIndex);
    editor.exec();
}

std::optional<int> FirstDiscreteAlarmValue(int stationId, int row, const QString& table)
{
    DataSet rows;
    // The dialect's text join builds mibnote.oid followed by ".r", so row r matches a parameter
    // OID of the note's OID plus ".r". The first row by id decides, and Int falls back to -1.
    const QString joined =
        SqlDialect::JoinTexts({QStringLiteral("mibnote.oid"), QStringLiteral("?")});
    if (!OpenDataSet(rows,
                     SqlStatement(QStringLiteral("select discreteAlarmValue from "
                                                 "discretePropertyTb,mibnote where "
                                                 "discretePropertyTb.StationID=? and "
                                                 "discreteParameterOID=") +
                                      joined +
                                      QStringLiteral(" and tablename=? order by "
                                                     "discretePropertyTb.id"),
                                  {stationId, QStringLiteral(".%1").arg(row), table}),
                     false) ||
        rows.IsEmpty())
        return std::nullopt;
    return rows.Int(QStringLiteral("discreteAlarmValue"), -1);
}

void TranslateThenAppendUnits(TbFrame& frame, const QList<QPair<QLabel*, QString>>& units)
{
    frame.TranslateFrame();
    // Translated captions have other lengths than the designed ones.
    for (QLabel* label : frame.findChildren<QLabel*>())
        label->adjustSize();
    // Each unit goes on a second line under its caption, and the label is resized again to fit
    // both lines.
    for (const auto& [label, unit] : units) {
        label->setText(label->text() + u'\n' + unit);
        label->adjustSize();
    }
}

namespace {

// Room between a caption and the next column.
constexpr int HeadGap = 6;

void GrowBy(QWidget* w, int dw, int dh)
{
    // A fixed dimension is fixed again at the new size. A free width gets a raised minimum so a
    // layout cannot shrink it back. A free height is only resized.
    const bool fixedW = w->minimumWidth() == w->maximumWidth();
    const bool fixedH = w->minimumHeight() == w->maximumHeight();
    const QSize size(w->width() + dw, w->height() + dh);
    if (fixedW && dw)
        w->setFixedWidth(size.width());
    else if (dw > 0) // a layout must not give it back less
        w->setMinimumWidth(std::max(w->minimumWidth(), size.width()));
    if (fixedH && dh)
        w->setFixedHeight(size.height());
    w->resize(size);
}

} // namespace

void TTableHeads::Fit(QGroupBox* group)
{
    QList<QLabel*> heads;
    for (QLabel* l : group->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!l->isHidden() && !l->text().isEmpty())
            heads << l;
    // Heads are taken in x order, so each column's shift follows from its left neighbour.
    std::sort(heads.begin(), heads.end(),
              [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    Columns.clear();
    int top = group->height();
    for (qsizetype i = 0; i < heads.size(); ++i) {
        Column c;
        c.DesignLeft = heads[i]->x();
        if (i > 0) {
            const QLabel* before = heads[i - 1];
            // Shifts never decrease from left to right. A column moves at least as far as the one
            // before, and further if the previous head's right edge plus the gap would reach it.
            // For example, heads at 16 and 56 with the first 50 wide give 16 + 50 + 6 - 56 = 16.
            c.Shift = std::max(Columns.last().Shift,
                               before->x() + before->width() + HeadGap - c.DesignLeft);
        }
        Columns << c;
        heads[i]->move(c.DesignLeft + c.Shift, heads[i]->y());
        top = std::min(top, heads[i]->y());
    }
    // When the highest head sits above the contents area, below the title, every head moves down
    // by the difference.
    DownBy = std::max(0, group->contentsRect().top() - top);
    Bottom = 0;
    for (QLabel* l : heads) {
        l->move(l->x(), l->y() + DownBy);
        Bottom = std::max(Bottom, l->geometry().bottom() + 1);
    }
    QWidget* frame = group->parentWidget();
    // The comparison comes before growing, because growing the group changes its geometry.
    const bool fills = frame && group->geometry() == frame->rect();
    GrowBy(group, Wider(), 0);
    if (fills)
        GrowBy(frame, Wider(), 0);
}

void TTableHeads::PlaceRow(QWidget* row, int rowLeft) const
{
    // The property lets a row be placed once only, so a repeated call does not shift its cells
    // twice.
    if (row->property("tableHeadsPlaced").toBool() || Columns.isEmpty())
        return;
    row->setProperty("tableHeadsPlaced", true);
    for (QWidget* cell : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A cell belongs to the last column starting at or a little right of it.
        const int left = rowLeft + cell->x();
        int shift = 0;
        // Because of the gap, a cell up to 6 pixels left of a head's design left still takes that
        // column. For example, a cell at 50 against heads at 16 and 56 takes the second column.
        for (const Column& c : Columns)
            if (c.DesignLeft <= left + HeadGap)
                shift = c.Shift;
        cell->move(cell->x() + shift, cell->y());
    }
    row->resize(row->width() + Wider(), row->height());
}

int KeepBelowTitle(QGroupBox* group)
{
    const QList<QWidget*> children =
        group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    int top = group->height();
    for (const QWidget* w : children)
        if (!w->isHidden())
            top = std::min(top, w->y());
    // All children move by this amount, hidden ones included, so their relative places hold. The
    // result is 0 when nothing sits above the contents area.
    const int down = group->contentsRect().top() - top;
    if (down <= 0)
        return 0;
    for (QWidget* w : children)
        w->move(w->x(), w->y() + down);
    QWidget* frame = group->parentWidget();
    const bool fills = frame && group->geometry() == frame->rect();
    GrowBy(group, 0, down);
    if (fills)
        GrowBy(frame, 0, down);
    return down;
}

void ClearCaptions(QGroupBox* group)
{
    QList<QWidget*> controls;
    for (QWidget* w : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            controls << w;
    // The stable sort keeps design order among controls at the same x.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    QList<QPair<QRect, QLabel*>> placed; // designed place, caption
    int carried = 0;
    for (QWidget* c : controls) {
        const QRect design = c->geometry();
        int need = carried;
        // A control moves right of every earlier caption lying to its left that overlaps it
        // vertically. It never moves less than the control before it, so pushes add up along the x
        // order.
        for (const auto& [was, label] : placed)
            if (was.x() < design.x() && was.top() <= design.bottom() &&
                design.top() <= was.bottom())
                need = std::max(need, label->geometry().right() + 1 + HeadGap - design.x());
        c->move(design.x() + need, design.y());
        carried = need;
        if (auto* label = qobject_cast<QLabel*>(c))
            placed.append({design, label});
    }
    // carried is the last control's push, and the group and frame widen by it.
    if (carried <= 0)
        return;
    QWidget* frame = group->parentWidget();
    const bool fills = frame && group->geometry() == frame->rect();
    GrowBy(group, carried, 0);
    if (fills)
        GrowBy(frame, carried, 0);
}

int StateOfClassSum(int sum)
{
    // A class sum of 100 or more gives 3, a sum of 1..99 gives 2, and zero or less gives 1. For
    // example, 40 gives 2.
    return sum >= 100 ? 3 : sum > 0 ? 2 : 1;
}

} // namespace panels
