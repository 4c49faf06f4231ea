/*
 * Builds and fills the about dialog. Helpers draw the picture, make separator lines and find the
 * system name and physical memory, and OsText and MemoryText format those values. The constructor
 * lays out a fixed-size panel with the picture beside a grid of labels and registers FormShow for
 * each show. FormShow stores the captions on its first run. On every run it rebuilds the label
 * texts from those stored captions plus fresh values, so showing the dialog again never stacks
 * values onto earlier ones.
 */
#include "console/main/aboutfrm.h"

#include "console/consoleui.h"
#include "core/base/heldfile.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QSysInfo>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// The program's own picture: a head-end mast sending to three receivers.
QPixmap AboutPicture()
{
    // The canvas is 185 by 225. The title is drawn centred in the band from y 180 to 220, below
    // the mast base at y 170.
    QPixmap pic(185, 225);
    pic.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(92, 60, 92, 170);
    p.drawLine(62, 170, 122, 170);
    p.setPen(QPen(QColor(0x9d, 0xd9, 0xff), 3));
    // Draws arcs of radius 20, 40 and 60 around the mast top at (92, 60). Angles are in sixteenths
    // of a degree, so each arc runs from 30 to 150 degrees, above the mast.
    for (int r = 20; r <= 60; r += 20)
        p.drawArc(QRectF(92 - r, 60 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    p.setBrush(QColor(0xff, 0xc0, 0x40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(92, 60), 9, 9);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 180, 185, 40), Qt::AlignCenter, ProgramTitle);
    return pic;
}

QFrame* Rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

std::uint64_t PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure, which yields 0 here. For example, 2,097,152 pages of 4,096
    // bytes give 8,589,934,592 bytes.
    return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) : 0;
}

// The system's name as /etc/os-release gives it ("Debian GNU/Linux"), else
// Qt's short product name.
QString SystemName()
{
    const heldfile::TFileRead read = heldfile::ReadWholeFile(QStringLiteral("/etc/os-release"));
    if (read.Ok) {
        // Each line is trimmed. The first NAME= line with a non-empty value wins, with every
        // double quote removed, so NAME="N" gives N.
        for (const QByteArray& raw : read.Bytes.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("NAME="))) {
                QString name = line.mid(5);
                name.remove(QLatin1Char('"'));
                if (!name.isEmpty())
                    return name;
            }
        }
    }
    // Used when the file cannot be read or has no usable NAME line.
    return QSysInfo::productType();
}

} // namespace

QString OsText(const QString& name, const QString& version, const QString& kernel)
{
    // The name, then on a line of its own (starting with a blank) the version.
    QString text = name + QStringLiteral("\n ") + version;
    // For example, name N, version V and kernel K give "N", a line break, then " V (K)". An empty
    // kernel drops the brackets.
    if (!kernel.isEmpty())
        text += QStringLiteral(" (") + kernel + QLatin1Char(')');
    return text;
}

QString MemoryText(std::uint64_t bytes)
{
    // Integer division truncates: 1,536 bytes give 1 KB. Anything under 1,024 bytes gives 0, shown
    // as " KB" with no digits.
    const std::uint64_t kb = bytes / 1024;
    // The default QLocale groups the digits. For example, 8388608 becomes "8,388,608" in an
    // English locale.
    const QString digits = kb == 0 ? QString() : QLocale().toString(qulonglong(kb));
    return digits + QStringLiteral(" KB");
}

TFrmAbout::TFrmAbout(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    imgPic = new QLabel(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setPixmap(AboutPicture());
    lblProductName = MakeLabel(this, "lblProductName", QStringLiteral("系统名称："));
    lblProductName1 = MakeLabel(this, "lblProductName1", QString());
    lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("版本号："));
    lblVersion1 = MakeLabel(this, "lblVersion1", QString());
    lblOs = MakeLabel(this, "lblOs", QStringLiteral("操作系统： "));
    lblMemory = MakeLabel(this, "lblMemory", QStringLiteral("可用内存： "));
    lblOthers = MakeLabel(this, "lblOthers", QStringLiteral("系统说明："));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("关闭"));
    // Two lines' height holds OsText's two lines. Word wrap keeps a long system name inside the
    // label.
    lblOs->setMinimumHeight(2 * fontMetrics().height());
    lblOs->setWordWrap(true);
    lblOthers->setMinimumHeight(3 * fontMetrics().height());

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* text = new QGridLayout;
    text->addWidget(lblProductName, 0, 0);
    text->addWidget(lblProductName1, 0, 1);
    text->addWidget(lblVersion, 1, 0);
    text->addWidget(lblVersion1, 1, 1);
    text->addWidget(Rule(this), 2, 0, 1, 2);
    text->addWidget(lblOs, 3, 0, 1, 2);
    text->addWidget(lblMemory, 4, 0, 1, 2);
    text->addWidget(Rule(this), 5, 0, 1, 2);
    text->addWidget(lblOthers, 6, 0, 1, 2);
    text->setRowStretch(7, 1);
    text->setColumnStretch(1, 1);
    auto* inner = new QHBoxLayout(panel);
    inner->addWidget(imgPic);
    inner->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // The size is fixed at 501 by 291, so the panel's labels must fit in it.
    setFixedSize(501, 291);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    OnShow(TOnShow::Each, [this] { FormShow(); });
    FormCreate();
}

void TFrmAbout::FormShow()
{
    // The captions are read once. A later show would otherwise read back text that already has
    // values appended.
    if (!Filled) { // the captions as translated, before the values are added
        OsCaption = CaptionBeforeValue(lblOs->text());
        MemoryCaption = CaptionBeforeValue(lblMemory->text());
        OthersCaption = CaptionBeforeValue(lblOthers->text());
        Filled = true;
    }
    lblProductName1->setText(ProgramTitle);
    // The second platform line is indented by thirteen blanks.
    lblOthers->setText(OthersCaption + QStringLiteral("Win2000/XP\n\n") + QString(13, ' ') +
                       QStringLiteral("Sql2000/Access"));
    lblVersion1->setText(QStringLiteral("3.5.9.19"));
    lblOs->setText(OsCaption +
                   OsText(SystemName(), QSysInfo::productVersion(),
                          QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()));
    lblMemory->setText(MemoryCaption + MemoryText(PhysicalMemory()));
}
