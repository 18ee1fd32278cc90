#pragma once
// A table field shown through a display picture: the text a grid column
// shows for the current record, and the places of every text the field can
// show, known from the field's type and width without reading a record.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"

namespace kit {

// The text of field `field` (its index) of the table's current record.
std::string fieldText(const dbf::Table& table, int field, std::string_view picture);

// What every text of the field can hold, place by place (see transformPlaces).
std::string fieldPlaces(const dbf::Field& field, std::string_view picture);

}  // namespace kit
