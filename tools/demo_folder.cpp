/*
 * Lists the demo companies and builds the demo folder: creates the directory, writes one database
 * per company, then the company list, the pictures, the user guide and the sample workbooks, in
 * that order, each part replacing its own files.
 */
#include "demo_folder.h"

#include <stdexcept>

#include "demo_schema.h"

namespace demo {

const std::vector<DemoCompany>& demoCompanies() {
    static const std::vector<DemoCompany> companies = {
        {"COMERCIAL DEMO S.A.C.", "DEMO.MDB"},
        {"INDUSTRIAS EJEMPLO E.I.R.L.", "DEMO2.MDB"},
    };
    return companies;
}

void makeDemoFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error("cannot create the folder " + folder.string());
    for (const auto& c : demoCompanies()) createCompanyDatabase(folder / c.datos, true);
    writeCompanyList(folder);
    writePictures(folder);
    writeUserGuide(folder / "guia03.pdf");
    writeSampleWorkbooks(folder);
}

}  // namespace demo
