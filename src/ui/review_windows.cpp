#include "ui/review_windows.h"

namespace dalvo {

// Waiting for the review windows: the tiles already call these.
void COMPRA33(dalvo::Context&) {}
void VENTA33(dalvo::Context&) {}

}  // namespace dalvo
