// Compares two folders of gallery pictures pixel for pixel (the same windows
// made twice, for instance under two sets of fonts).
#pragma once

#include <QString>

// Names on stdout every picture of first that second does not hold with the
// same pixels (missing or different), then "N of M pictures identical".
// Returns 0 when at least minPercent of first's pictures are identical, 1
// otherwise or when there is none.
int ComparePictureFolders(const QString& first, const QString& second, int minPercent);
