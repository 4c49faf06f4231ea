// The window gallery: every window of the station and the tool, built with a
// small fixture and saved as a picture, in Chinese and in English.
//
// A shot registers itself from a source file of this folder:
//
//   static GalleryShot shotLogin("console-login", [](const GalleryEnv& env) {
//       auto w = std::make_unique<TFrmLogin>();
//       ...fill it...
//       return std::unique_ptr<QWidget>(std::move(w));
//   });
//
// The maker runs once per language with the station folder, database and
// language already in place; boxes are answered by a scripted prompter, so a
// maker never blocks. Return the top-level widget to photograph; it is shown,
// given a moment to lay out and paint, grabbed and destroyed.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

struct GalleryEnv
{
    QString Home;     // station folder (HALVEX_HOME), ends with "/": dat.mdb, language/, resource/
    QString Language; // "" for the Chinese defaults, "english" for English
    QString Suffix;   // "zh" or "en", part of the file name
};

using GalleryMaker = std::function<std::unique_ptr<QWidget>(const GalleryEnv&)>;

void RegisterGalleryShot(const QString& name, GalleryMaker make);

struct GalleryShot
{
    GalleryShot(const char* name, GalleryMaker make)
    {
        RegisterGalleryShot(QString::fromUtf8(name), std::move(make));
    }
};

// Notes why a shot's pictures change from one run to the next whatever the
// fonts (the clock, a temporary folder, a simulator's port): they are left
// out when two runs are compared.
//
//   static GalleryUnsteady unsteadyMain("main-window", "shows the clock");
void MarkGalleryShotUnsteady(const QString& name, const QString& why);

struct GalleryUnsteady
{
    GalleryUnsteady(const char* name, const char* why)
    {
        MarkGalleryShotUnsteady(QString::fromUtf8(name), QString::fromUtf8(why));
    }
};

// Runs the event loop for ms milliseconds (for windows that fill themselves
// from a timer or a worker before the picture is taken).
void GallerySettle(int ms);
