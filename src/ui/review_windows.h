#pragma once
// The review windows of the two work tables.
#include "startup/context.h"

namespace dalvo {

void COMPRA33(dalvo::Context& ctx);  // the purchase work table compraxls
void VENTA33(dalvo::Context& ctx);   // the sales work table ventaxls

}  // namespace dalvo
