/*
 * Builds a fixed-size about dialog: a painted gradient banner above a rich-text label and a Close
 * button. The label starts with a "*version*" placeholder that SetVersion fills in. Html returns
 * the label's current text, so it carries the version only after SetVersion has run. A click on
 * the banner, caught by the dialog's event filter, closes the dialog as the button does.
 */
#include "oidsmith/ui/aboutdlg.h"

#include "oidsmith/ui/widgets.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString AboutText =
    QStringLiteral("<b><span style=\"font-size:10pt\">*version*</span></b><br><br>"
                   "Imports SNMP MIB modules into OID libraries for Tralvo and Pinlark.<br>"
                   "Copyright &copy; Kestrin. All rights reserved.");

QPixmap Banner()
{
    // A new QPixmap's contents are undefined; the gradient fill below covers every pixel.
    QPixmap pixmap(449, 49);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 449, 0);
    g.setColorAt(0, QColor(16, 48, 112));
    g.setColorAt(1, QColor(96, 160, 224));
    p.fillRect(pixmap.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    // The name is inset 14 pixels from the left and centred vertically in the 49-pixel strip.
    p.drawText(pixmap.rect().adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Oidsmith"));
    return pixmap;
}
} // namespace

TAboutdlg::TAboutdlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Aboutdlg"));
    setWindowTitle(QStringLiteral("About Oidsmith for Tralvo"));
    setFixedSize(446, 142);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    FBanner = Make<QLabel>(this, "AdvPicture2");
    FBanner->setPixmap(Banner());
    FBanner->setFixedHeight(49);
    // The banner's events pass through eventFilter, which closes the dialog when a mouse button is
    // released.
    FBanner->installEventFilter(this);
    FLabel = Make<QLabel>(this, "label1", AboutText);
    FLabel->setTextFormat(Qt::RichText);
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* close = Make<QPushButton>(this, "Button1", QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 8, 8);
    main->addWidget(FBanner);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 0, 0);
    row->addWidget(FLabel, 1);
    row->addWidget(close, 0, Qt::AlignBottom);
    main->addLayout(row);
}

void TAboutdlg::SetVersion(const QString& version)
{
    QString text = FLabel->text();
    // The version is HTML-escaped because the label is rich text, where a "<" would start a tag.
    // Every occurrence is replaced, in any case, and no placeholder is left for a later call.
    text.replace(QRegularExpression(QStringLiteral("\\*version\\*"),
                                    QRegularExpression::CaseInsensitiveOption),
                 version.toHtmlEscaped());
    FLabel->setText(text);
}

QString TAboutdlg::Html() const
{
    return FLabel->text();
}

bool TAboutdlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FBanner && event->type() == QEvent::MouseButtonRelease) {
        accept();
        // Returning true keeps the release from reaching the banner label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
