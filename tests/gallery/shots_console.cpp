// Console windows that came before the main window.
#include "tests/gallery/gallery.h"

#include "console/loginfrm.h"

static GalleryShot shotLogin("console-login", [](const GalleryEnv&) {
    return std::unique_ptr<QWidget>(std::make_unique<TFrmLogin>());
});
