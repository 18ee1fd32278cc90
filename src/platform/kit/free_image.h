#pragma once
// FreeImage, loaded at run time to decode the PNG pictures of the panel and
// the chooser. Only the few functions called here are declared, from the
// library's documented C interface; its header is not used.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace kit {

class FreeImage {
public:
#ifdef _WIN32
    static constexpr const char* kDefaultLibrary = "freeimage.dll";
#else
    static constexpr const char* kDefaultLibrary = "libfreeimage.so.3";
#endif
    // The name the message gives the library, whatever file is loaded.
    static constexpr const char* kDisplayName = "FreeImage.dll";

    explicit FreeImage(std::string library = kDefaultLibrary);
    ~FreeImage();
    FreeImage(const FreeImage&) = delete;
    FreeImage& operator=(const FreeImage&) = delete;

    // Loads the library on first use; false when it cannot be loaded.
    bool available();
    const std::string& library() const { return library_; }

    // Decodes a picture file (PNG and whatever else the library reads) into
    // 32-bit ARGB, its alpha channel kept. Nothing when the library is
    // missing or the file cannot be decoded.
    std::optional<QImage> load(const std::filesystem::path& file);

private:
    struct Api;
    std::string library_;
    std::intptr_t module_ = 0;
    bool tried_ = false;
    Api* api_ = nullptr;
};

}  // namespace kit
