#pragma once
// What the review-window tests share: one application, the work tables made
// and filled as an import leaves them, and the review windows that are open.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include "platform/kit/browse_grid.h"
#include "platform/kit/browse_window.h"
#include "platform/kit/kit_test_support.h"
#include "registers/register_layout.h"
#include "support/context_fixture.h"

namespace review_test {

using kit_test::application;

inline std::vector<kit::BrowseWindow*> reviewWindows() {
    std::vector<kit::BrowseWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<kit::BrowseWindow*>(widget)) windows.push_back(window);
    return windows;
}

inline void destroyClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline void closeReviewWindows() {
    for (kit::BrowseWindow* window : reviewWindows()) delete window;
}

inline kit::BrowseGrid* gridOf(kit::BrowseWindow* window) { return window->findChild<kit::BrowseGrid*>(); }

// Row n (1-based) of a purchase or sales work table, the same fields filled
// in both: voucher n, voucher date n March 2016, document date n February,
// amounts that tell their field apart.
inline void fillRow(dbf::Table& table, int n) {
    table.appendBlank();
    table.putString("mesv", "03");
    table.putString("t", "01");
    table.putNumber("vou", n);
    table.putDate("fecha", rt::Date::fromYmd(2016, 3, n));
    table.putString("doc", "01");
    table.putString("numero", "F001-" + std::to_string(n));
    table.putDate("fechad", rt::Date::fromYmd(2016, 2, n));
    table.putString("codigo", "C" + std::to_string(n));
    table.putNumber("neto", 1234.5);
    table.putNumber("neto2", 2);
    table.putNumber("neto3", 3);
    table.putNumber("neto4", 4);
    table.putNumber("neto5", 18);
    table.putNumber("neto6", 6);
    table.putNumber("igv", -1234.5);
    table.putString("moneda", "D");
    table.putNumber("tc", 3.27154);
    table.putString("glosa", "Compra numero " + std::to_string(n));
    table.putString("rs", "Proveedor " + std::to_string(n));
    table.putString("ape1", "Quispe");
    if (table.fieldIndex("neto7") >= 0) table.putNumber("neto7", 7);
    if (table.fieldIndex("neto8") >= 0) table.putNumber("neto8", 18);
}

// Creates the register's work table in `folder` with `rows` rows and leaves
// it open under its name, as an import does.
inline dbf::Table* importedTable(dbf::WorkAreas& areas, const std::filesystem::path& folder,
                                 const dalvo::RegisterLayout& layout, int rows) {
    const std::string name(layout.workTable);
    areas.close(name);
    dbf::createTable(folder / (name + ".dbf"), layout.structure);
    dbf::Table* table = areas.open(name, folder / (name + ".dbf"), {});
    if (!table) return nullptr;
    for (int n = 1; n <= rows; ++n) fillRow(*table, n);
    table->flush();
    return table;
}

// A test with a working folder of its own, and no review window open before
// it or left after it. `Base` is testing::Test or a TestWithParam.
template <typename Base = testing::Test>
class ReviewTest : public Base {
protected:
    testing_support::ContextFixture f;
    void SetUp() override {
        application();
        closeReviewWindows();
    }
    void TearDown() override {
        closeReviewWindows();
        f.areas.closeAll();
    }
};

}  // namespace review_test
