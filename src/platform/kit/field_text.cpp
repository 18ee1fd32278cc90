#include "platform/kit/field_text.h"

#include <algorithm>

#include "platform/kit/picture_format.h"

namespace kit {
namespace {

PictureKind kindOf(char type) {
    switch (type) {
        case 'D': return PictureKind::Date;
        case 'N':
        case 'F':
        case 'I': return PictureKind::Number;
        default: return PictureKind::Text;
    }
}

}  // namespace

std::string fieldText(const dbf::Table& table, int field, std::string_view picture) {
    switch (kindOf(table.structure()[static_cast<std::size_t>(field)].type)) {
        case PictureKind::Date: return transform(table.getDate(field), picture);
        case PictureKind::Number: return transform(table.getNumber(field), picture);
        case PictureKind::Text: break;
    }
    return transform(table.getString(field), picture);
}

// A negative field width counts as zero before it reaches transformPlaces.
std::string fieldPlaces(const dbf::Field& field, std::string_view picture) {
    return transformPlaces(kindOf(field.type), static_cast<std::size_t>(std::max(field.width, 0)), picture);
}

}  // namespace kit
