// Draws the station's chassis, module, supply and device pictures into a
// folder: bitmaps through Qt, the two device pictures as JPEG through
// libjpeg. Run by chassis-pictures.sh; the output is committed in resource/.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <jpeglib.h>

namespace {

// Fills r with a vertical gradient from a lighter to a darker shade of face. The outline rectangle
// is shrunk by one pixel on the right and bottom so that the border lies inside r.
void Panel(QPainter& p, QRect r, QColor face)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, face.lighter(125));
    g.setColorAt(1, face.darker(115));
    p.setPen(QColor(40, 40, 40));
    p.setBrush(g);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// A round head of radius 3 at c, with a slot four pixels long across its centre.
void Screw(QPainter& p, QPoint c)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 170, 170));
    p.drawEllipse(c, 3, 3);
    p.drawLine(c + QPoint(-2, 0), c + QPoint(2, 0));
}

// Sets the size in pixels rather than points, so the text keeps the same size in the bitmap
// whatever the screen's resolution; the text is centred in r.
void Text(QPainter& p, QRect r, const QString& text, int px, QColor colour = Qt::white)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// 607 by 170: a title strip, four corner screws, eight module recesses and one wider supply recess
// whose left edge is supplyLeft.
QImage Chassis(const QString& title, int supplyLeft)
{
    QImage img(607, 170, QImage::Format_RGB32);
    img.fill(QColor(90, 96, 104));
    QPainter p(&img);
    Panel(p, QRect(0, 0, 607, 170), QColor(78, 84, 92));
    Panel(p, QRect(8, 8, 591, 32), QColor(40, 60, 90));
    Text(p, QRect(8, 8, 591, 32), title, 15);
    // The screws land at x 7 and 599, and at y 20 and 150.
    for (int x : {4, 596})
        for (int y : {20, 150})
            Screw(p, QPoint(x + 3, y));
    // Empty slots: dark recesses where modules and supplies sit.
    p.setPen(QColor(30, 30, 30));
    p.setBrush(QColor(45, 48, 52));
    // x runs 16, 70, … 394, which gives eight recesses 51 wide with 3-pixel gaps. The last one
    // ends at 445, so a supplyLeft of 448 keeps the same gap, and that recess ends at 580.
    for (int x = 16; x <= 394; x += 54)
        p.drawRect(x, 46, 51, 112);
    p.drawRect(supplyLeft, 46, 132, 112);
    Text(p, QRect(8, 158, 591, 12), QStringLiteral("HALVEX"), 9, QColor(200, 200, 200));
    return img;
}

// 52 by 112, the height of a chassis recess. Panel covers the whole image, so no fill is needed
// first.
QImage Module(const QString& label, int lamps, QColor face)
{
    QImage img(52, 112, QImage::Format_RGB32);
    QPainter p(&img);
    Panel(p, img.rect(), face);
    Text(p, QRect(0, 2, 52, 16), label, 10, QColor(20, 20, 20));
    // Lamp sockets; the station paints the lamps over them.
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(10, 10, 10));
    for (int i = 0; i < lamps; ++i)
        p.drawEllipse(QRect(26, lamps == 2 ? (i == 0 ? 23 : 38) : 24 + 9 * i, 7, 7));
    // Connectors and the pull handle.
    p.setBrush(QColor(200, 170, 60));
    p.drawEllipse(QPoint(26, 76), 6, 6);
    p.drawEllipse(QPoint(26, 92), 4, 4);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(10, 102, 32, 6);
    return img;
}

// 63 by 112. The grille is two rings centred at (31, 68), crossed by a horizontal and a vertical
// line as long as the outer ring's diameter (9 to 53, 46 to 90).
QImage Supply()
{
    QImage img(63, 112, QImage::Format_RGB32);
    QPainter p(&img);
    Panel(p, img.rect(), QColor(150, 150, 140));
    Text(p, QRect(0, 2, 63, 16), QStringLiteral("PWR"), 10, QColor(20, 20, 20));
    p.setPen(QColor(20, 20, 20));
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(QRect(33, 23, 7, 7));
    // Fan grille.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(31, 68), 22, 22);
    p.drawEllipse(QPoint(31, 68), 14, 14);
    p.drawLine(9, 68, 53, 68);
    p.drawLine(31, 46, 31, 90);
    Screw(p, QPoint(8, 104));
    Screw(p, QPoint(55, 104));
    return img;
}

// Unlike the bitmaps, this picture is painted with antialiasing on a light background. Its four
// connectors are 73 apart, at x 190 to 409.
QImage Node()
{
    QImage img(600, 115, QImage::Format_RGB32);
    img.fill(QColor(235, 238, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Panel(p, QRect(150, 8, 300, 100), QColor(120, 130, 120));
    Panel(p, QRect(160, 18, 280, 36), QColor(90, 100, 90));
    Text(p, QRect(160, 18, 280, 36), QStringLiteral("OPTICAL NODE"), 14);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(200, 170, 60));
        p.drawEllipse(QPoint(190 + 73 * i, 80), 10, 10);
    }
    for (int x : {158, 442})
        Screw(p, QPoint(x, 100));
    return img;
}

QImage Amplifier()
{
    QImage img(600, 115, QImage::Format_RGB32);
    img.fill(QColor(235, 238, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Panel(p, QRect(170, 14, 260, 88), QColor(175, 178, 182));
    Text(p, QRect(170, 20, 260, 28), QStringLiteral("BIDIRECTIONAL AMPLIFIER"), 12,
         QColor(30, 30, 30));
    p.setBrush(QColor(200, 170, 60));
    p.drawEllipse(QPoint(160, 58), 10, 10);
    p.drawEllipse(QPoint(440, 40), 10, 10);
    p.drawEllipse(QPoint(440, 76), 10, 10);
    for (int x : {180, 420})
        Screw(p, QPoint(x, 94));
    return img;
}

// Writes the image as an RGB JPEG at quality 90. libjpeg's standard error manager ends the process
// on a codec error instead of returning, so false comes only from opening or closing the file.
bool WriteJpeg(const QImage& image, const QString& path)
{
    FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // RGB888 holds three bytes per pixel in R, G, B order, which matches input_components 3 and
    // JCS_RGB, so each scan line goes to libjpeg unchanged. The const_cast is needed only because
    // libjpeg's row type is not const; compression reads the rows.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after the last row.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

} // namespace

// Writes into the folder given as the first argument, or resource relative to the working
// directory; this program does not create the folder. Because &= does not short-circuit, every
// picture is attempted even after a failure, and any failure makes the exit code 1.
int main(int argc, char** argv)
{
    // QPainter needs a QGuiApplication for fonts before it can draw text.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resource");
    bool ok = Chassis(QStringLiteral("TRANSMITTER PLATFORM"), 448).save(dir + "/gfpt.bmp", "BMP");
    ok &= Chassis(QStringLiteral("RECEIVER PLATFORM"), 448).save(dir + "/gspt.bmp", "BMP");
    ok &= Module(QStringLiteral("TX"), 2, QColor(205, 210, 220)).save(dir + "/gfpt_mk.bmp", "BMP");
    ok &= Module(QStringLiteral("RX"), 4, QColor(215, 220, 205)).save(dir + "/gspt_mk.bmp", "BMP");
    ok &= Supply().save(dir + "/gfpt_dy.bmp", "BMP");
    ok &= WriteJpeg(Node(), dir + "/PMV-4.jpg");
    ok &= WriteJpeg(Amplifier(), dir + "/QDW-4817.jpg");
    return ok ? 0 : 1;
}
