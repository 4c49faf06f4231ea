/*
 * Translates a frame once, by an explicit TranslateFrame call or, failing that, when the frame is
 * first polished.
 */
#include "core/ui/bframe.h"

#include "core/ui/translate.h"

#include <QEvent>

TbFrame::TbFrame(QWidget* owner) : QFrame(owner) {}

void TbFrame::TranslateFrame()
{
    if (Done)
        return;
    Done = true;
    ::TranslateFrame(*this);
}

bool TbFrame::event(QEvent* event)
{
    if (event->type() == QEvent::Polish && !Done)
        TranslateFrame();
    return QFrame::event(event);
}
