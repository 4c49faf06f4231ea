#pragma once

// The text rules of a MIB import: readable entry names made from MIB
// object names, the words of a description that guide them, the user's
// replacement list, and the cut of over-long descriptions.

#include "oidsmith/oiddata.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Working data of one import's names.
class timportnames
{
public:
    // Words of the current description holding two or more capitals, sorted
    // without regard to case, without duplicates.
    QStringList DescriptionWords;
    // name=value lines of "replacelist.txt", in file order.
    QList<QPair<QString, QString>> ReplaceList;

    // Reads name=value lines; a missing file leaves the list empty.
    void LoadReplaceList(const QString& fileName);
    void CollectCapitalWords(const QString& text);
    // Blanks around description words (with words), camel case split,
    // replacement list, small letters.
    QString MakeReadableName(const QString& text, bool useWords) const;
};

// A description over 4096 characters keeps its first 3800 and a notice.
QString CutDescription(const QString& description);

// One row of the unit words looked for in an object's name.
struct tunitword
{
    QString word;
    TUnitType unittype;
    QString units;
    bool perSecond; // "/second" when the rest of the name holds "PerSec"
    QString scale;
    bool multiply;
};

// The unit words in the order they are tried (the first found decides).
const QList<tunitword>& UnitWords();

// The unit of an object by its name; caption is the name without the unit word.
struct tunitchoice
{
    QString caption;
    TUnitType unittype = sutCustom;
    QString units;
    QString scale = QStringLiteral("1");
    bool multiply = false;
};

tunitchoice ChooseUnit(const QString& objectName);
