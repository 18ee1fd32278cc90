#pragma once
// The demo working folder: everything a newcomer needs to walk the whole
// road (choose a company, write a template, import, review, print, export)
// with the program started in that folder.
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

// The companies of the demo list, in the list's order (after one deleted
// record): display name and database file name.
struct DemoCompany {
    std::string des;    // UTF-8
    std::string datos;
};
const std::vector<DemoCompany>& demoCompanies();

// The pictures the tile panel and the company chooser read from the working folder.
const std::vector<std::string>& pictureFiles();

// Creates the folder when missing and writes into it, replacing files of the
// same names: the company list empresa.zel, the company databases, the
// pictures, the user guide guia03.pdf and the filled workbooks compraAPP.xlsx
// and ventaAPP.xlsx. Drawing needs a QGuiApplication (the offscreen platform
// will do). Throws std::runtime_error.
void makeDemoFolder(const std::filesystem::path& folder);

// The parts, each replacing its files.
void writeCompanyList(const std::filesystem::path& folder);
void writePictures(const std::filesystem::path& folder);
void writeUserGuide(const std::filesystem::path& file);
void writeSampleWorkbooks(const std::filesystem::path& folder);

}  // namespace demo
