/*
 * Binds the current row's fields to the person insert, in the statement's column order, and runs
 * it once.
 */
#include "registers/posting_person.h"

#include "core/csql.h"

namespace dalvo {

void insertPerson(Context& ctx, const dbf::Table& row) {
    // The nine values match the insert's nine columns in order; nom2 always gets a single blank
    // rather than a field.
    CSQL(ctx, kPersonInsert,
         {row.getString("codigo"), row.getString("ruc"), row.getString("rs"), row.getString("nombre"),
          std::string(" "), row.getString("ape1"), row.getString("ape2"), row.getString("tipo"),
          row.getString("tdoci")});
}

}  // namespace dalvo
