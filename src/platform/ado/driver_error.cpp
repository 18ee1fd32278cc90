/*
 * Reduces a QSqlError to text and sorts that text into a cause, so each failure path reports
 * driver failures the same way.
 */
#include "platform/ado/driver_error.h"

#include <QString>

namespace ado {

std::string driverErrorText(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.driverText();
    return text.toStdString();
}

// The match ignores case and looks anywhere in the text, so any message holding "locked" or "busy"
// counts as Busy.
Error::Cause causeOfDriverText(const std::string& text) {
    const QString words = QString::fromStdString(text);
    return words.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
                   words.contains(QLatin1String("busy"), Qt::CaseInsensitive)
               ? Error::Cause::Busy
               : Error::Cause::Refused;
}

}  // namespace ado
