#pragma once
// Values across the link: the program's values (8-bit text in code page 437)
// to the driver's, and the driver's back, as Jet hands them over (numbers as
// floating point or whole numbers, NULL as a missing value).
#include <QVariant>

#include "platform/ado/ado.h"

namespace ado {

// A date goes as the program's date text dd/mm/yyyy, the empty date as NULL;
// a logical as 1 or 0.
QVariant toDriverValue(const Value& value);
Value fromDriverValue(const QVariant& value);

}  // namespace ado
