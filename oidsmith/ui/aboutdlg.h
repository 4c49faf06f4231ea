#pragma once

// The about box: a banner, the version and the maker's notice.

#include <QDialog>

class QLabel;

class TAboutdlg : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutdlg(QWidget* parent = nullptr);
    // Puts the version wherever the text says "*version*" (any case).
    void SetVersion(const QString& version);
    QString Html() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FBanner;
    QLabel* FLabel;
};
