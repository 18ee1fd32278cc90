/*
 * Reads a picture file. A path that is not a regular file gives an empty image with no message.
 * Files with other extensions go to QImage. A PNG goes to FreeImage, which raises an alert when it
 * is unavailable.
 */
#include "platform/kit/pictures.h"

#include "platform/rt/msgalert.h"
#include "platform/rt/xbase_text.h"

namespace kit {

QImage Pictures::load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    // The extension is compared upper-cased, so ".png" and ".Png" both take the FreeImage path.
    if (rt::upper(file.extension().string()) != ".PNG") return QImage(QString::fromStdString(file.string()));
    if (!freeImage_.available()) {
        rt::MSGALERT(port_, std::string("Cannot load ") + FreeImage::kDisplayName, "Alert");
        return {};
    }
    return freeImage_.load(file).value_or(QImage());
}

}  // namespace kit
