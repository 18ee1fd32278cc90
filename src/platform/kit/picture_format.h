#pragma once
// The kit's display pictures: how a value becomes the text a grid column
// shows. A picture is an optional function part ("@Z" and a blank) followed
// by a template of digit places ('9'), group commas and one decimal point.
//
//   text,   no picture      the stored characters, trailing blanks dropped
//   date,   any picture     dd/mm/yyyy; the empty date as "  /  /    "
//   number, "@Z 9,999.99"   rounded (a half away from zero) to the decimals
//                           of the template and right-aligned in its width;
//                           a comma shows only between digits; the minus
//                           sign stands just before the first digit; with
//                           "@Z" a zero shows as blanks. A number with more
//                           integer digits (the sign counting as one) than
//                           the template holds shows '*' in every digit and
//                           comma place, the decimal point kept.
#include <string>
#include <string_view>
#include <variant>

#include "platform/rt/date.h"

namespace kit {

using PictureValue = std::variant<std::string, double, rt::Date>;

std::string transform(const PictureValue& value, std::string_view picture);

// The number case alone.
std::string transformNumber(double value, std::string_view picture);

// What every text `transform` makes of one kind of value can hold, place by
// place, so that the widest of them is known without making any:
//   '9'  a digit place: a digit, the minus sign, '*' or a blank
//   ','  a group place: ',', '*' or a blank
//   'x'  any character of a stored text (trailing blanks do not show)
//   any other character stands for itself or a blank (a zero shown blank).
// A stored text is `length` characters wide; the length does not matter to
// numbers and dates, whose pictures fix their places.
enum class PictureKind { Text, Number, Date };
std::string transformPlaces(PictureKind kind, std::size_t length, std::string_view picture);

}  // namespace kit
