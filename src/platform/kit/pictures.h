#pragma once
// Pictures read from the working folder for the panel and the chooser: PNG
// files through FreeImage, bitmaps (.bmp) through Qt. A missing file gives an
// empty picture and no message; a PNG while FreeImage cannot be loaded gives
// the message "Cannot load FreeImage.dll" and an empty picture, each time.
#include <filesystem>

#include <QImage>

#include "platform/kit/free_image.h"
#include "platform/rt/user_port.h"

namespace kit {

class Pictures {
public:
    Pictures(rt::UserPort& port, FreeImage& freeImage) : port_(port), freeImage_(freeImage) {}
    QImage load(const std::filesystem::path& file);

private:
    rt::UserPort& port_;
    FreeImage& freeImage_;
};

}  // namespace kit
