#pragma once

// Creating a control with its component name and caption in one call.

#include <QString>
#include <QWidget>

template <class T, class... Args> T* Make(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
