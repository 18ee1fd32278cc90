#include "registers/workbook_path.h"

#include <cctype>

#include "platform/win/find_file.h"
#include "platform/win/paths.h"

namespace dalvo {

std::string workbookFullName(const std::filesystem::path& workFolder, std::string_view baseName) {
    // The folder's own drive where it has one, else the current drive.
    std::string drive = win::currentDrive();
    const std::string root = workFolder.root_name().string();
    if (root.size() == 2 && root[1] == ':') drive = std::string(1, static_cast<char>(std::toupper(root[0])));

    std::string below = win::folderNoDrive(workFolder);  // "\DIR\SUB", "\" at the root
    while (!below.empty() && below.front() == '\\') below.erase(below.begin());

    std::string name = drive + ":\\" + below;
    if (!below.empty()) name += '\\';
    name += baseName;
    return name;
}

bool workFolderHas(const std::filesystem::path& workFolder, std::string_view fileName) {
    return win::findFileIgnoringCase(workFolder, fileName).has_value();
}

}  // namespace dalvo
