#pragma once
// The person insert that follows the voucher lines of every register row: the
// row's supplier or customer into zel_pc, with no lookup before it. A person
// already there (or any other refusal) is discarded without a message.
#include "core/context.h"
#include "platform/dbf/table.h"

namespace dalvo {

inline constexpr std::string_view kPersonInsert =
    "INSERT INTO zel_pc (rut,codigo,rs,nom1,nom2,ape1,ape2,tipo,pnj) VALUES (?,?,?,?,?,?,?,?,?)";

// Inserts the person of the current record of a work table (purchase or
// sales: the fields have the same names). Values go as the fields hold them,
// blank-padded: the register's Codigo into rut and its RUC into codigo.
void insertPerson(Context& ctx, const dbf::Table& row);

}  // namespace dalvo
