#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include "kit_test_support.h"
#include "platform/kit/glyph_widths.h"
#include "platform/kit/picture_format.h"

namespace {

QFont gridFont() {
    kit_test::application();
    QFont font(QStringLiteral("Segoe UI Light"));
    font.setPixelSize(14);
    return font;
}

TEST(GlyphWidths, ATextIsAsWideAsItsCharactersAndCloseToItsLaidOutWidth) {
    const QFont font = gridFont();
    const kit::GlyphWidths glyphs(font);
    const QFontMetricsF metrics(font);
    for (const char* text : {"Compra numero 12", "     1,234.50", "F001-99999", "\x82\x84 \xa4"}) {
        double sum = 0;
        for (const char* c = text; *c; ++c) sum += glyphs.of(static_cast<unsigned char>(*c));
        EXPECT_DOUBLE_EQ(glyphs.text(text), sum) << text;
        EXPECT_GT(sum, 0.0);
    }
    EXPECT_DOUBLE_EQ(glyphs.of('W'), metrics.horizontalAdvance(QChar('W')));
    EXPECT_DOUBLE_EQ(glyphs.of(0xA4), metrics.horizontalAdvance(QChar(0x00F1)));  // code page 437: n with tilde
    EXPECT_NEAR(glyphs.text("Compra numero 12"), metrics.horizontalAdvance(QStringLiteral("Compra numero 12")), 2.0);
}

// The widest text a picture can make is never wider than its places.
TEST(GlyphWidths, PlacesBoundEveryTextOfTheirPicture) {
    const kit::GlyphWidths glyphs(gridFont());
    struct Case {
        const char* picture;
        std::vector<double> values;
        double widest;  // all digits
    };
    const std::vector<Case> cases = {
        {"@Z 99,999,999.99", {0.0, 1.0, -1.0, 1234.5, -1234.5, -8888888.88, 1e9, 11111111.11}, 88888888.88},
        {"@Z 9999", {0.0, 1.0, -888.0, 1e6}, 8888.0},
        {"@Z 9999.9999", {0.0, 3.27154, -888.8888, 1e5}, 8888.8888},
    };
    for (const Case& c : cases) {
        const double bound = glyphs.places(kit::transformPlaces(kit::PictureKind::Number, 17, c.picture));
        std::vector<double> values = c.values;
        values.push_back(c.widest);
        for (double value : values) {
            const std::string text = kit::transform(value, c.picture);
            EXPECT_LE(glyphs.text(text), bound + 1e-9) << c.picture << " \"" << text << "\"";
        }
        // Close to what the digits take: the bound is no blank cheque.
        const std::string widest = kit::transform(c.widest, c.picture);
        EXPECT_GT(glyphs.text(widest), bound * 0.8) << widest;
    }
    const double date = glyphs.places(kit::transformPlaces(kit::PictureKind::Date, 8, "99/99/99"));
    for (int day : {1, 18, 28}) EXPECT_LE(glyphs.text(rt::Date::fromYmd(2018, 8, day).toText()), date + 1e-9);
}

// A stored text's place is a digit's width at least, so a field filled with
// digits, or with ordinary words, shows whole.
TEST(GlyphWidths, AFieldFullOfDigitsOrWordsFitsItsPlaces) {
    const kit::GlyphWidths glyphs(gridFont());
    for (const char* text : {"20100070970", "0000000000", "Compra de mercaderia", "Proveedor 4999 SAC"}) {
        const std::size_t length = std::string(text).size();
        EXPECT_LE(glyphs.text(text), glyphs.places(kit::transformPlaces(kit::PictureKind::Text, length, "")) + 1e-9)
            << text;
    }
    // Wider than nothing, narrower than capitals throughout.
    const double tenPlaces = glyphs.places(std::string(10, 'x'));
    EXPECT_GE(tenPlaces, glyphs.text("8888888888"));
    EXPECT_LT(tenPlaces, glyphs.text("WWWWWWWWWW"));
}

}  // namespace
