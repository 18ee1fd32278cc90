#pragma once
// The shell's "open" verb. Here it hands the document to the desktop through
// the user port: "excel.exe" with a workbook name opens that workbook of the
// folder (its .xlsx or .xls, letter case ignored) in the desktop's spreadsheet
// program; a URL opens in the browser; any other file opens with its program.
#include <cstdint>
#include <string>

#include "platform/win/document_opener.h"

namespace win {

struct ShellRequest {
    std::intptr_t owner = 0;  // owner window, 0 for none
    std::string operation;    // "open"
    std::string file;
    std::string parameters;
    std::string folder;       // empty: the working folder
    int show = 1;             // SW_SHOWNORMAL
};

// Returns a value above 32 on success, 2 when the file was not found and 31
// when nothing could open it, as the shell does.
int ShellExecute(DocumentOpener& port, const ShellRequest& request);

}  // namespace win
