#pragma once
// Hands a document (a file path or a URL) to the desktop's program for it,
// without waiting. The user port implements it; the shell's "open" asks it.
#include <string>

namespace win {

class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // Returns false when nothing could take the document.
    virtual bool openDocument(const std::string& target) = 0;
};

}  // namespace win
