#pragma once

// The small window shown while an import searches and reads module files.

#include <QDialog>

class QLabel;

class TProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);
    void SetHtml(const QString& html);
    QString Html() const;

private:
    QLabel* FLabel;
};
