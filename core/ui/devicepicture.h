// Device pictures: the file name a model code gives (one picture serves a
// whole product line) and the JPEG decoder the station loads them with.
#pragma once

#include <QImage>
#include <QString>

// The picture name of a model (or identity) text: upper-cased, trimmed and
// padded with three blanks, then rewritten by the first product-line rule
// that matches; the result is trimmed. "VZ7312B" gives "VZ7300B".
QString MakePictureName(const QString& text);

// Decodes a JPEG file (libjpeg). A null image when the file is missing, is
// not a JPEG or is damaged; nothing is thrown and nothing is logged.
QImage LoadJpegFile(const QString& path);

// The device picture file of the station folder for text ("resource/" +
// picture name + ".jpg", the folder found without regard to case); empty
// when the name is empty or there is no such file.
QString DevicePictureFile(const QString& text);
