/*
 * Turns values into the text a grid column shows, and gives the places that such text can take.
 * parse splits the "@" function part off a picture and notes Z. transformNumber rounds the value
 * to the template's decimal places, checks that it fits, then fills the integer template from the
 * right and the decimal template from the left; overflow gives the starred form. transformPlaces
 * builds its place template from the same parse, and transform picks a case by the variant's type.
 */
#include "platform/kit/picture_format.h"

#include <cmath>

#include "platform/rt/decimal_rounding.h"
#include "platform/rt/xbase_text.h"

namespace kit {
namespace {

struct Picture {
    bool blankWhenZero = false;
    std::string_view mask;  // digit places, commas and the point
};

// The function part runs from after '@' to the first blank, and a Z in either case sets
// blank-when-zero. "@Z 9,999.99" gives blankWhenZero and mask "9,999.99"; "@Z" with no blank
// leaves an empty mask.
Picture parse(std::string_view picture) {
    Picture parsed;
    if (!picture.empty() && picture.front() == '@') {
        const auto blank = picture.find(' ');
        const std::string_view functions = picture.substr(1, blank == std::string_view::npos ? picture.npos : blank - 1);
        for (char c : functions)
            if (rt::upperChar(c) == 'Z') parsed.blankWhenZero = true;
        picture = blank == std::string_view::npos ? std::string_view() : picture.substr(blank + 1);
    }
    parsed.mask = picture;
    return parsed;
}

// '#' counts as a digit place just as '9' does.
bool isDigitPlace(char c) { return c == '9' || c == '#'; }

// Every character but the point becomes '*', so the width is kept: "9,999.99" gives "*****.**".
std::string overflow(std::string_view mask) {
    std::string out(mask);
    for (char& c : out)
        if (c != '.') c = '*';
    return out;
}

}  // namespace

std::string transformNumber(double value, std::string_view pictureText) {
    const Picture picture = parse(pictureText);
    const std::string_view mask = picture.mask;
    // Digit places on each side of the point: "9,999.99" gives 4 integer places and 2 decimals.
    const auto point = mask.find('.');
    const std::string_view integerMask = mask.substr(0, point);
    const std::string_view decimalMask = point == std::string_view::npos ? std::string_view() : mask.substr(point + 1);
    int integerPlaces = 0;
    for (char c : integerMask) integerPlaces += isDigitPlace(c);
    int decimals = 0;
    for (char c : decimalMask) decimals += isDigitPlace(c);

    if (!std::isfinite(value)) return overflow(mask);
    // Guard the digits below: anything this wide cannot fit.
    if (std::fabs(value) >= std::pow(10.0, integerPlaces)) return overflow(mask);
    // Rounded on its decimal digits, as the tables store it and the postings add it.
    const std::string rounded = rt::roundedDecimalText(value, decimals);
    // The rounded text is read as an optional '-', the integer digits, then an optional point and
    // decimals.
    const bool negative = rounded.front() == '-';
    const std::string_view digits = std::string_view(rounded).substr(negative ? 1 : 0);
    const auto digitsPoint = digits.find('.');
    const std::string integerDigits(digits.substr(0, digitsPoint));
    const std::string decimalDigits(digitsPoint == std::string_view::npos ? std::string_view()
                                                                         : digits.substr(digitsPoint + 1));
    // A value that rounds to all zeros counts as zero, whatever its sign.
    const bool zero = integerDigits.find_first_not_of('0') == std::string::npos &&
                      decimalDigits.find_first_not_of('0') == std::string::npos;
    if (zero && picture.blankWhenZero) return std::string(mask.size(), ' ');

    // The sign takes a digit place: -1234 in "9,999" needs 5 places and overflows. This check also
    // catches a carry in rounding, which the earlier guard on the unrounded value misses: 9999.996
    // in "9,999.99" rounds to 10000.00, which has 5 integer digits.
    if (static_cast<int>(integerDigits.size()) + (negative ? 1 : 0) > integerPlaces) return overflow(mask);

    // The integer part fills its places from the right.
    std::string integerText(integerMask.size(), ' ');
    // next counts the digits still to be placed, taken from the right.
    std::size_t next = integerDigits.size();
    std::size_t signAt = std::string::npos;
    for (std::size_t i = integerMask.size(); i-- > 0;) {
        const char c = integerMask[i];
        if (isDigitPlace(c)) {
            if (next > 0) {
                integerText[i] = integerDigits[--next];
            } else if (negative && signAt == std::string::npos) {
                integerText[i] = '-';
                signAt = i;
            }
        } else if (c == ',') {
            // A comma shows only when digits remain to its left: 1234 gives "1,234", but 234 gives
            // "  234".
            if (next > 0) integerText[i] = ',';
        } else {
            integerText[i] = c;
        }
    }
    if (point == std::string_view::npos) return integerText;

    std::string decimalText(decimalMask);
    std::size_t d = 0;
    for (char& c : decimalText)
        if (isDigitPlace(c)) c = decimalDigits[d++];
    return integerText + '.' + decimalText;
}

// Text gives `length` 'x' places. Date takes the empty date's own text and turns its blanks into
// digit places, so the separators keep their positions. Number drops the function part and turns
// '#' into '9': "@Z 9,999.##" gives "9,999.99".
std::string transformPlaces(PictureKind kind, std::size_t length, std::string_view picture) {
    switch (kind) {
        case PictureKind::Text: return std::string(length, 'x');
        case PictureKind::Date: {
            // The empty date keeps the separators in their places.
            std::string places = rt::Date().toText();
            for (char& c : places)
                if (c == ' ') c = '9';
            return places;
        }
        case PictureKind::Number: break;
    }
    std::string places(parse(picture).mask);
    for (char& c : places)
        if (isDigitPlace(c)) c = '9';
    return places;
}

std::string transform(const PictureValue& value, std::string_view picture) {
    // Text and dates ignore the picture; only trailing blanks are dropped from text.
    if (const auto* text = std::get_if<std::string>(&value)) return rt::rtrim(*text);
    if (const auto* date = std::get_if<rt::Date>(&value)) return date->toText();
    return transformNumber(std::get<double>(value), picture);
}

}  // namespace kit
