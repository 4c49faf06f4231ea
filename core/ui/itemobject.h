// Objects attached to the items of combo boxes, check-list boxes, list views
// and trees (a row key, an operator record, a tree node). The item owns its
// object: detaching it, removing the item or clearing the list frees it, once.
#pragma once

#include <QMetaType>
#include <QVariant>

#include <memory>
#include <typeinfo>

struct AttachedObject
{
    std::shared_ptr<void> Object;
    const std::type_info* Type = nullptr;
};
Q_DECLARE_METATYPE(AttachedObject)

// The item data role that carries the attached object.
constexpr int ItemObjectRole = Qt::UserRole + 0x100;

template <class T> QVariant MakeItemObject(std::unique_ptr<T> object)
{
    if (!object)
        return {};
    AttachedObject a;
    a.Type = &typeid(T);
    a.Object = std::shared_ptr<T>(std::move(object));
    return QVariant::fromValue(a);
}

// The attached object when it is a T; nullptr when there is none or it is of
// another class.
template <class T> T* ItemObjectAs(const QVariant& data)
{
    if (data.metaType() != QMetaType::fromType<AttachedObject>())
        return nullptr;
    const auto a = data.value<AttachedObject>();
    if (!a.Type || *a.Type != typeid(T))
        return nullptr;
    return static_cast<T*>(a.Object.get());
}

inline bool HasItemObject(const QVariant& data)
{
    return data.metaType() == QMetaType::fromType<AttachedObject>() &&
           data.value<AttachedObject>().Object != nullptr;
}
