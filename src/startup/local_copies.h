#pragma once
// The local copies of the open company's chart of accounts (zel_plan, alias
// plan) and persons table (zel_pc, alias pc), rebuilt in the working folder
// at every company opening, each with its structural index of two tags. A
// copy is made from nothing beside its place and then put there, so that one
// left damaged by a kill or a full disk is simply made again.
#include "core/context.h"
#include "platform/dbf/table.h"

namespace dalvo {

const dbf::Structure& chartCopyStructure();    // zel_plan: 22 fields, 183-byte records
const dbf::Structure& personsCopyStructure();  // zel_pc: 29 fields, 528-byte records

// Creates both tables empty in the working folder (no index), replacing the
// files; both must be closed.
void CREATMP(Context& ctx);
// Fill each copy from the company database, build its tags, leave it closed.
bool LLENAXPLAN(Context& ctx);
bool LLENAXPC(Context& ctx);

}  // namespace dalvo
