#pragma once
// The inside of a connection: its Qt database connection under a name of its
// own, and the statements prepared on it, one per statement text, so that a
// statement run thousands of times during a posting is prepared once.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ado/ado.h"

namespace ado {

struct PreparedStatement {
    std::unique_ptr<QSqlQuery> query;
    int markers = 0;
};

struct Connection::Impl {
    explicit Impl(Route r) : route(r) {}
    ~Impl() { close(); }

    void open(const std::string& connectionString);
    void close();
    // The prepared statement of a text (8-bit, as the program writes it).
    PreparedStatement& prepared(const std::string& text);

    Route route;
    QString name;
    QSqlDatabase db;
    bool isOpen = false;
    bool sqliteDialect = false;  // right() rewritten, Jet functions present
    std::unordered_map<std::string, PreparedStatement> statements;
    std::size_t preparations = 0;
};

}  // namespace ado
