/*
 * Shows a fixed-size window that has a title but no close or other title buttons, with one centred
 * word-wrapped label showing rich text. SetHtml replaces that text and Html reads it back.
 */
#include "oidsmith/ui/progressform.h"

#include "oidsmith/ui/widgets.h"

#include <QLabel>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Importing..."));
    setFixedSize(320, 71);
    FLabel = Make<QLabel>(this, "ProgressLabel");
    FLabel->setTextFormat(Qt::RichText);
    FLabel->setAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
    FLabel->setWordWrap(true);
    FLabel->setFixedSize(305, 49);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FLabel, 0, Qt::AlignCenter);
}

void TProgressForm::SetHtml(const QString& html)
{
    FLabel->setText(html);
}

QString TProgressForm::Html() const
{
    return FLabel->text();
}
