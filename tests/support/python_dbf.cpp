/*
 * Checks tables with an independent reader: it runs python3-dbf in the system interpreter over
 * every given file, and returns whatever that script printed about the files it could not open or
 * read through.
 */
#include "support/python_dbf.h"

#include "support/temp_dir.h"

namespace testing_support {

std::string unreadableByPythonDbf(const std::vector<std::filesystem::path>& files) {
    // With no files no interpreter is started, and the empty answer reads as all readable.
    if (files.empty()) return {};
    std::string command = std::string(systemPython()) +
                          " -c \"import dbf,sys\n"
                          "for p in sys.argv[1:]:\n"
                          "  try:\n"
                          "    t=dbf.Table(p); t.open(dbf.READ_ONLY); n=sum(1 for r in t); t.close()\n"
                          "  except Exception as e: print(p, type(e).__name__, e)\n\"";
    for (const auto& file : files) command.append(" ").append(file.string());
    std::string out;
    // A nonzero exit, such as the dbf module failing to import, comes back prefixed, so it can
    // never pass for the empty all-clear answer.
    if (runCommand(command + " 2>&1", &out) != 0) return "python3-dbf failed: " + out;
    return out;
}

}  // namespace testing_support
