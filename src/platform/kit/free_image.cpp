/*
 * Binds FreeImage's C functions at run time and decodes picture files into QImages. available()
 * loads the module once and binds each function by name; if any name is missing, the module is
 * freed and the failure is remembered. load() finds the format from the file's contents, then from
 * its name, and loads the file. It brings the bitmap to 32 bits per pixel and copies its lines
 * into a QImage, top line first. Every bitmap it made is unloaded before it returns.
 */
#include "platform/kit/free_image.h"

#include <cstring>
#include <type_traits>

#include "platform/win/library.h"

namespace kit {
namespace {

#if defined(_WIN32) && !defined(_WIN64)
// The function pointers use __stdcall only on 32-bit Windows; on every other target the default
// calling convention applies.
#define FI_CALL __stdcall
#else
#define FI_CALL
#endif

// The library's own types, as its documentation gives them: a bitmap is an
// opaque handle, formats are ints (-1 unknown), BOOL is an int.
struct FIBITMAP;
using GetFileType = int(FI_CALL*)(const char* file, int size);
using GetFIFFromFilename = int(FI_CALL*)(const char* file);
using Load = FIBITMAP*(FI_CALL*)(int format, const char* file, int flags);
using Unload = void(FI_CALL*)(FIBITMAP* bitmap);
using ConvertTo32Bits = FIBITMAP*(FI_CALL*)(FIBITMAP* bitmap);
using GetUnsigned = unsigned(FI_CALL*)(FIBITMAP* bitmap);
using GetBits = unsigned char*(FI_CALL*)(FIBITMAP* bitmap);
using IsTransparent = int(FI_CALL*)(FIBITMAP* bitmap);

constexpr int kUnknownFormat = -1;

}  // namespace

struct FreeImage::Api {
    GetFileType getFileType = nullptr;
    GetFIFFromFilename getFifFromFilename = nullptr;
    Load load = nullptr;
    Unload unload = nullptr;
    ConvertTo32Bits convertTo32Bits = nullptr;
    GetUnsigned getWidth = nullptr;
    GetUnsigned getHeight = nullptr;
    GetUnsigned getPitch = nullptr;
    GetUnsigned getBpp = nullptr;
    GetBits getBits = nullptr;
    IsTransparent isTransparent = nullptr;
};

FreeImage::FreeImage(std::string library) : library_(std::move(library)) {}

FreeImage::~FreeImage() {
    delete api_;
    if (module_) win::FreeLibrary(module_);
}

bool FreeImage::available() {
    // Only the first call tries to load the library. After a failure api_ stays null, so each
    // later call returns false without retrying.
    if (tried_) return api_ != nullptr;
    tried_ = true;
    module_ = win::LoadLibrary(library_);
    if (!module_) return false;
    auto api = new Api;
    // The symbol's address is cast to the exact pointer type of the member passed in, so one
    // lambda binds every member. The && chain below stops at the first name that is not found.
    auto bind = [this](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(win::GetProcAddress(module_, name));
        return fn != nullptr;
    };
    const bool complete = bind(api->getFileType, "FreeImage_GetFileType") &&
                          bind(api->getFifFromFilename, "FreeImage_GetFIFFromFilename") &&
                          bind(api->load, "FreeImage_Load") && bind(api->unload, "FreeImage_Unload") &&
                          bind(api->convertTo32Bits, "FreeImage_ConvertTo32Bits") &&
                          bind(api->getWidth, "FreeImage_GetWidth") && bind(api->getHeight, "FreeImage_GetHeight") &&
                          bind(api->getPitch, "FreeImage_GetPitch") && bind(api->getBpp, "FreeImage_GetBPP") &&
                          bind(api->getBits, "FreeImage_GetBits") &&
                          bind(api->isTransparent, "FreeImage_IsTransparent");
    // A partly bound library is dropped. module_ is set back to 0 so that the destructor does not
    // free it a second time.
    if (!complete) {
        delete api;
        win::FreeLibrary(module_);
        module_ = 0;
        return false;
    }
    api_ = api;
    return true;
}

std::optional<QImage> FreeImage::load(const std::filesystem::path& file) {
    if (!available()) return std::nullopt;
    const std::string name = file.string();
    // The file's contents are tried first; the name is used only when the contents give no known
    // format.
    int format = api_->getFileType(name.c_str(), 0);
    if (format == kUnknownFormat) format = api_->getFifFromFilename(name.c_str());
    if (format == kUnknownFormat) return std::nullopt;
    FIBITMAP* original = api_->load(format, name.c_str(), 0);
    if (!original) return std::nullopt;
    // Alpha comes from the original bitmap: a 32-bit source, or one the library reports as
    // transparent, becomes ARGB32. Any other picture becomes RGB32, which ignores the fourth byte.
    const bool alpha = api_->getBpp(original) == 32 || api_->isTransparent(original) != 0;
    // A 32-bit original is used as it is. Any other depth is converted into a new bitmap, which
    // has its own unload below.
    FIBITMAP* bitmap = api_->getBpp(original) == 32 ? original : api_->convertTo32Bits(original);
    if (!bitmap) {
        api_->unload(original);
        return std::nullopt;
    }
    const int width = static_cast<int>(api_->getWidth(bitmap));
    const int height = static_cast<int>(api_->getHeight(bitmap));
    const unsigned pitch = api_->getPitch(bitmap);
    const unsigned char* bits = api_->getBits(bitmap);
    std::optional<QImage> result;
    if (bits && width > 0 && height > 0) {
        // 32-bit lines are blue, green, red, alpha in memory, as QImage's ARGB32
        // on a little-endian machine; FreeImage stores the bottom line first.
        QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (!image.isNull()) {
            for (int y = 0; y < height; ++y) {
                const unsigned char* line = bits + static_cast<size_t>(pitch) * static_cast<size_t>(height - 1 - y);
                std::memcpy(image.scanLine(y), line, static_cast<size_t>(width) * 4);
            }
            result = std::move(image);
        }
    }
    // The converted copy, when there is one, and the original are each unloaded once. The result
    // stays empty when there are no bits or the size is zero.
    if (bitmap != original) api_->unload(bitmap);
    api_->unload(original);
    return result;
}

}  // namespace kit
