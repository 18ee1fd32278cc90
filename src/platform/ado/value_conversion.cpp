/*
 * Converts values between the program's Value variant and the Qt driver's QVariant for the driver
 * path of the link. Text goes out as UTF-8 and comes back in code page 437. Dates go as the
 * program's date text and come back from QDate or QDateTime. NULL crosses as a null QVariant or
 * std::monostate.
 */
#include "platform/ado/value_conversion.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <type_traits>

#include "platform/win/cp437.h"

namespace ado {

namespace {

// A null QVariant typed as QString, so the driver gets a null that still carries a text type.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// An invalid QDate becomes the empty rt::Date, which toDriverValue sends back as NULL.
rt::Date fromQDate(const QDate& d) { return d.isValid() ? rt::Date::fromYmd(d.year(), d.month(), d.day()) : rt::Date(); }

}  // namespace

QVariant toDriverValue(const Value& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullText();
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromStdString(win::cp437ToUtf8(v));
            } else if constexpr (std::is_same_v<T, double>) {
                return QVariant(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return QVariant(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, rt::Date>) {
                if (v.empty()) return nullText();
                return QString::fromStdString(v.toText());
            } else {
                // The one alternative left is the logical.
                return QVariant(static_cast<bool>(v));
            }
        },
        value);
}

Value fromDriverValue(const QVariant& value) {
    // Tested before the type, so a null string becomes a missing value rather than empty text.
    if (!value.isValid() || value.isNull()) return std::monostate{};
    switch (value.typeId()) {
    case QMetaType::QString:
        return win::utf8ToCp437(value.toString().toStdString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Byte arrays keep their raw bytes with no code-page conversion.
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer width is widened to the program's one whole-number type.
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QDate:
        return fromQDate(value.toDate());
    case QMetaType::QDateTime:
        // The time of day is dropped; only the date is kept.
        return fromQDate(value.toDateTime().date());
    default:
        // Any other type goes through its text form, converted like a string.
        return win::utf8ToCp437(value.toString().toStdString());
    }
}

}  // namespace ado
