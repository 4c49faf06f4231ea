// Compares two folders of gallery pictures pixel for pixel (the same windows
// made twice, for instance under two sets of fonts).
#pragma once

#include <QString>

#include <functional>

// Why a picture (by file name) changes from one run to the next whatever is
// compared; empty for a steady one.
using UnsteadyReason = std::function<QString(const QString& file)>;

// Names on stdout every picture of first that second does not hold with the
// same pixels (missing or different), then "N of M pictures identical" over
// all of first's pictures and over the steady ones; unsteady pictures that
// differ are named with their reason. Returns 0 when at least minPercent of
// the steady pictures are identical, 1 otherwise or when there is none.
int ComparePictureFolders(const QString& first, const QString& second, int minPercent,
                          const UnsteadyReason& unsteady);
