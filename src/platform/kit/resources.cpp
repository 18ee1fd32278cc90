/*
 * Keeps the current source of bitmaps: either a library loaded through win::LoadLibrary and
 * remembered by name, or the program's own Qt resources, registered when a Resources is made.
 * GETRESOURCES hands out the library's handle, or the main program's own. bitmap() asks the
 * library's exported FindResourceData for the named data, or else searches the PNG files under
 * ":/bitmaps" for a name that matches without regard to case.
 */
#include "platform/kit/resources.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>

#include "platform/rt/xbase_text.h"
#include "platform/win/library.h"

// The program's own bitmaps are compiled into this library.
static void initOwnResources() { Q_INIT_RESOURCE(resources); }

namespace kit {

Resources::Resources() { initOwnResources(); }

void Resources::SETRESOURCES(const std::string& library) {
    auto it = loaded_.find(library);
    // The handle LoadLibrary returned is kept for that name, failed loads included, so the same
    // name is never loaded twice.
    if (it == loaded_.end()) it = loaded_.emplace(library, win::LoadLibrary(library)).first;
    current_ = it->second;
}

std::intptr_t Resources::GETRESOURCES() const {
    if (current_ != 0) return current_;
    // dlopen with a null name gives a handle to the main program.
    return reinterpret_cast<std::intptr_t>(dlopen(nullptr, RTLD_NOW));
}

std::vector<unsigned char> Resources::bitmap(const std::string& name) const {
    if (current_ != 0) {
        using Finder = const unsigned char* (*)(const char*, std::size_t*);
        auto find = reinterpret_cast<Finder>(win::GetProcAddress(current_, "FindResourceData"));
        if (find) {
            std::size_t size = 0;
            const unsigned char* data = find(name.c_str(), &size);
            // The bytes are copied out of the library's data.
            if (data) return {data, data + size};
        }
        // A library without FindResourceData or without the name gives nothing; the own resources
        // are not tried then.
        return {};
    }
    // Resource names are matched ignoring letter case ("end2" names END2).
    const QString wanted = QString::fromStdString(name) + QStringLiteral(".png");
    QString found;
    for (const QString& entry : QDir(QStringLiteral(":/bitmaps")).entryList(QDir::Files))
        if (rt::equalsIgnoringCase(entry.toStdString(), wanted.toStdString())) found = entry;
    if (found.isEmpty()) return {};
    QFile own(QStringLiteral(":/bitmaps/") + found);
    if (!own.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = own.readAll();
    return {bytes.begin(), bytes.end()};
}

}  // namespace kit
