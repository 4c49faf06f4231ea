// Draws the station's device pictures (resource/<NAME>.jpg): a plain front
// panel per product with its name, status lamps, ports and a display.
// Built and run by draw-device-fronts.sh; the JPEGs it writes are committed.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

// One picture's description; Draw turns each one into a 600 by 117 JPEG.
struct Front
{
    const char* File;  // picture name
    const char* Label; // printed on the panel
    const char* Kind;  // printed under it
    QColor Face;       // panel colour
    int Lamps;         // status lamps
    int Ports;         // optical / RF ports
    bool Display;      // a small read-out window
    bool Rf;           // round F connectors instead of square optical ones
};

// Paints in layers, later ones over earlier ones: rack ears, face, name and kind, lamps, the
// optional read-out, then ports from the right. A failed save is only printed on stderr.
void Draw(const Front& f, const QString& folder)
{
    QImage img(600, 117, QImage::Format_RGB32);
    img.fill(QColor(40, 40, 44));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Rack ears with their screw holes.
    p.setBrush(QColor(150, 150, 155));
    p.setPen(Qt::NoPen);
    p.drawRect(0, 4, 22, 109);
    p.drawRect(578, 4, 22, 109);
    p.setBrush(QColor(60, 60, 60));
    for (int x : {11, 589})
        for (int y : {22, 95})
            p.drawEllipse(QPointF(x, y), 4, 4);
    // The face with a light gradient.
    QLinearGradient face(0, 6, 0, 111);
    face.setColorAt(0, f.Face.lighter(125));
    face.setColorAt(1, f.Face.darker(115));
    p.setBrush(face);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawRoundedRect(QRectF(24, 6, 552, 105), 4, 4);
    // Name and kind.
    p.setPen(Qt::white);
    QFont big(QStringLiteral("DejaVu Sans"), 15, QFont::Bold);
    p.setFont(big);
    p.drawText(QRectF(38, 14, 200, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(f.Label));
    QFont small(QStringLiteral("DejaVu Sans"), 8);
    p.setFont(small);
    p.drawText(QRectF(38, 42, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(f.Kind));
    // Status lamps with captions.
    const char* lampNames[] = {"PWR", "RUN", "ALM", "IN", "OUT"};
    // Lamps are 30 apart from x 46. Index 2 is dark red and the rest are green. Captions are taken
    // by i % 5, so a sixth lamp would repeat the first caption.
    for (int i = 0; i < f.Lamps; ++i) {
        const QPointF c(46 + i * 30, 80);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(i == 2 ? QColor(120, 20, 20) : QColor(40, 220, 70));
        p.drawEllipse(c, 5, 5);
        p.setPen(QColor(230, 230, 230));
        p.drawText(QRectF(c.x() - 14, 90, 28, 12), Qt::AlignCenter,
                   QString::fromLatin1(lampNames[i % 5]));
    }
    // Read-out window.
    if (f.Display) {
        p.setPen(QPen(QColor(15, 15, 15), 2));
        p.setBrush(QColor(20, 60, 40));
        p.drawRect(QRectF(250, 22, 120, 40));
        p.setPen(QColor(90, 255, 140));
        p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 13, QFont::Bold));
        p.drawText(QRectF(250, 22, 120, 40), Qt::AlignCenter, QStringLiteral("+3.2dBm"));
        // Keys below it.
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(200, 200, 205));
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(256 + i * 28, 72, 22, 14), 3, 3);
    }
    // Ports at the right.
    for (int i = 0; i < f.Ports; ++i) {
        // Port i sits 44 further left for each step: the first spans 512 to 542, the fourth 380 to
        // 410. So even four ports beside a display stay clear of the window, which ends at 370.
        const qreal x = 556 - (i + 1) * 44;
        p.setPen(QPen(QColor(20, 20, 20), 1.5));
        if (f.Rf) {
            p.setBrush(QColor(210, 180, 90));
            p.drawEllipse(QPointF(x + 15, 58), 12, 12);
            p.setBrush(QColor(60, 60, 60));
            p.drawEllipse(QPointF(x + 15, 58), 3, 3);
        } else {
            p.setBrush(QColor(60, 110, 200));
            p.drawRect(QRectF(x + 4, 44, 22, 28));
            p.setBrush(QColor(230, 230, 230));
            p.drawEllipse(QPointF(x + 15, 58), 4, 4);
        }
        p.setPen(QColor(235, 235, 235));
        p.setFont(small);
        p.drawText(QRectF(x, 78, 30, 12), Qt::AlignCenter, QString::number(i + 1));
    }
    p.end();
    // The file name comes from File, which differs from Label in some entries.
    const QString path =
        folder + QStringLiteral("/") + QString::fromLatin1(f.File) + QStringLiteral(".jpg");
    if (!img.save(path, "JPEG", 90))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

// Creates the output folder and any missing parents, then draws every entry. It returns 0 even
// when a save failed, since Draw only prints failures.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resource");
    QDir().mkpath(folder);
    // The last entry has an empty label and no lamps or ports, so its picture shows only the face
    // and the kind text.
    const Front fronts[] = {
        {"OTD-4712", "OTD-4712", "1310nm direct modulation transmitter", QColor(70, 90, 120), 5, 2,
         true, false},
        {"OTX-1550", "OTX-1550", "1550nm external modulation transmitter", QColor(60, 80, 110), 5,
         3, true, false},
        {"DOR-8604", "DOR-8604", "downstream optical receiver", QColor(90, 100, 90), 4, 4, false,
         true},
        {"JXN-9924", "JXN-9924", "downstream optical receiver", QColor(85, 95, 105), 4, 4, false,
         true},
        {"KQB7340-1104", "KQB-7340", "erbium-doped fibre amplifier", QColor(110, 80, 70), 5, 4,
         true, false},
        {"KUVM201-A", "KUVM201", "2x1 optical switch", QColor(80, 80, 95), 4, 3, false, false},
        {"RFS2X1-1606", "RFS-2X1", "2x1 RF switch", QColor(95, 85, 70), 4, 3, false, true},
        {"nopic", "", "no picture for this model", QColor(110, 110, 110), 0, 0, false, false},
    };
    for (const Front& f : fronts)
        Draw(f, folder);
    return 0;
}
