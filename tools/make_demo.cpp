// make-demo <folder>: makes (or remakes) a demo working folder. Start the
// program inside it.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "demo_folder.h"

// Exactly one argument, the folder, is expected. A wrong count prints the usage and exits 2, and a
// failure while making the folder exits 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo <folder>\n");
        return 2;
    }
    // drawing the pictures needs no screen
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt sees only the program name, so the folder argument is never read as a Qt option. The
    // application object must exist before any drawing.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const std::filesystem::path folder = argv[1];
    try {
        demo::makeDemoFolder(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-demo: %s\n", e.what());
        return 1;
    }
    std::printf("Demo working folder ready: %s\n", std::filesystem::absolute(folder).string().c_str());
    std::printf("Companies in empresa.zel:");
    for (const auto& c : demo::demoCompanies()) std::printf(" %s (%s)", c.des.c_str(), c.datos.c_str());
    std::printf("\nStart the program with this folder as its current folder. The company\n"
                "databases are plain SQLite files: the sqlite3 shell opens them as they are.\n"
                "For Jet's text comparison in the shell (collation JET, jet_right()):\n"
                "  .load <build folder>/jetsqlite\n");
    return 0;
}
