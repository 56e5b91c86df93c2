// placeholder: replaced by the box renderer
#include "abeos/abeos_internal.h"
void beos_box(BITMAP *, int, int, int, int, int, int, void *) {}
