/*
 * Builds the modal dialog that edits one language item: the key as a label, the reference text
 * read-only, and the current text editable. The caller runs exec and, after Accepted, reads
 * EditedText.
 */
#include "console/lngeditfrm.h"

#include "console/consoleui.h"
#include "core/base/inifile.h"
#include "core/ui/translate.h"
#include "core/ui/ucontrols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

Tlngedit::Tlngedit(QWidget* parent, const QString& key, const QString& reference,
                   const QString& current)
    : TbForm(parent)
{
    setObjectName(QStringLiteral("lngedit"));
    setWindowTitle(QStringLiteral("语言编辑"));
    lngid = MakeLabel(this, "lngid", key);
    // The tag keeps this label out of translation, so it shows the raw key.
    SetTag(lngid, KeepDesignTag);
    lngold = new QLineEdit(reference, this);
    lngold->setObjectName(QStringLiteral("lngold"));
    lngold->setReadOnly(true);
    lngcur = new QLineEdit(current, this);
    lngcur->setObjectName(QStringLiteral("lngcur"));
    // Limits the input to the longest value the ini file stores.
    lngcur->setMaxLength(IniFile::MaxValueLength);
    btnOk = MakeButton(this, "btnOk", QStringLiteral("确定"));
    btnOk->setDefault(true);
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消"));

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "lblKey", QStringLiteral("单元：")), 0, 0);
    grid->addWidget(lngid, 0, 1);
    grid->addWidget(MakeLabel(this, "lblOld", QStringLiteral("原文：")), 1, 0);
    grid->addWidget(lngold, 1, 1);
    grid->addWidget(MakeLabel(this, "lblCur", QStringLiteral("当前：")), 2, 0);
    grid->addWidget(lngcur, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(480, 140);

    // The buttons only close the dialog; the caller reads the text after an accepted exec.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    // Focus goes to the editable text after FormCreate, so the user can type at once.
    lngcur->setFocus();
}

QString Tlngedit::EditedText() const
{
    return lngcur->text();
}
