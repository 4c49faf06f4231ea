/*
 * Shows a find or replace form over a tsearchoptions object held by reference. Prepare copies the
 * options into the widgets and sets the labels for the mode, Store copies the widgets back, and
 * Ask runs the two around a modal exec, storing only on accept. Because the options outlive each
 * use, the texts and check boxes come back as they were last stored.
 */
#include "oidsmith/ui/searchdlg.h"

#include "oidsmith/ui/widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tsearchdlg::Tsearchdlg(tsearchoptions& options, QWidget* parent)
    : QDialog(parent), FOptions(options)
{
    setObjectName(QStringLiteral("searchdlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* edits = new QGridLayout;
    edits->addWidget(Make<QLabel>(this, "Label1", QStringLiteral("Find:")), 0, 0);
    FEdit1 = Make<QLineEdit>(this, "Edit1");
    edits->addWidget(FEdit1, 0, 1);
    FLabel2 = Make<QLabel>(this, "Label2", QStringLiteral("Replace:"));
    edits->addWidget(FLabel2, 1, 0);
    FEdit2 = Make<QLineEdit>(this, "Edit2");
    edits->addWidget(FEdit2, 1, 1);

    auto* fields = Make<QGroupBox>(this, "GroupBox1", QStringLiteral("Search in..."));
    auto* fl = new QVBoxLayout(fields);
    FPath = Make<QCheckBox>(fields, "CheckBox2", QStringLiteral("Agent/Group/Name"));
    FDescription = Make<QCheckBox>(fields, "CheckBox4", QStringLiteral("Description"));
    FIndicator = Make<QCheckBox>(fields, "CheckBox5", QStringLiteral("Indicator"));
    FUnits = Make<QCheckBox>(fields, "CheckBox6", QStringLiteral("Unit"));
    FOid = Make<QCheckBox>(fields, "CheckBox3", QStringLiteral("OID"));
    for (QCheckBox* c : {FPath, FDescription, FIndicator, FUnits, FOid})
        fl->addWidget(c);
    auto* opts = Make<QGroupBox>(this, "GroupBox2", QStringLiteral("Options"));
    auto* ol = new QVBoxLayout(opts);
    FCase = Make<QCheckBox>(opts, "CheckBox1", QStringLiteral("Case Sensitive"));
    ol->addWidget(FCase);
    ol->addStretch();
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(fields);
    boxes->addWidget(opts);

    FOk = Make<QPushButton>(this, "Button1", QStringLiteral("Find"));
    FOk->setDefault(true);
    auto* cancel = Make<QPushButton>(this, "Button2", QStringLiteral("Cancel"));
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);

    auto* main = new QVBoxLayout(this);
    main->addLayout(edits);
    main->addLayout(boxes);
    main->addLayout(buttons);
    // The dialog's size follows the layout's hint, so hiding the Replace row in find mode shrinks
    // the dialog instead of leaving a gap.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void Tsearchdlg::Prepare(bool replace)
{
    // In find mode the replace row is hidden but Store still writes its text back, so ReplaceText
    // keeps the value Prepare put there.
    FLabel2->setVisible(replace);
    FEdit2->setVisible(replace);
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Search"));
    FOk->setText(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    FEdit1->setText(FOptions.FindText);
    FEdit2->setText(FOptions.ReplaceText);
    FPath->setChecked(FOptions.InPath);
    FDescription->setChecked(FOptions.InDescription);
    FIndicator->setChecked(FOptions.InIndicator);
    FUnits->setChecked(FOptions.InUnits);
    FOid->setChecked(FOptions.InOid);
    FCase->setChecked(FOptions.CaseSensitive);
    // Puts focus on the find text so typing can start at once.
    FEdit1->setFocus();
}

void Tsearchdlg::Store()
{
    FOptions.FindText = FEdit1->text();
    FOptions.ReplaceText = FEdit2->text();
    FOptions.InPath = FPath->isChecked();
    FOptions.InDescription = FDescription->isChecked();
    FOptions.InIndicator = FIndicator->isChecked();
    FOptions.InUnits = FUnits->isChecked();
    FOptions.InOid = FOid->isChecked();
    FOptions.CaseSensitive = FCase->isChecked();
}

bool Tsearchdlg::Ask(bool replace)
{
    Prepare(replace);
    // Cancel or closing the window returns false and leaves the options untouched; whatever was
    // typed is overwritten by the next Prepare.
    if (exec() != QDialog::Accepted)
        return false;
    Store();
    return true;
}
