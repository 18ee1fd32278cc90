/* The resource library: bitmaps looked up by name, letter case ignored as
   resource names are. */
#include <stddef.h>

/* Looks up embedded resources by name in the vantix_resources table, folding only a to z to
   capitals. */
struct vantix_resource {
    const char* name;
    const unsigned char* data;
    size_t size;
};
extern const struct vantix_resource vantix_resources[];
extern const size_t vantix_resource_count;

/* Stops at the first difference or at a common terminator, so "logo" matches "LOGO" but not
   "LOGO2". */
static int sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
        if (x != y) return 0;
        if (x == '\0') return 1;
    }
}

/* Scans linearly and takes the first match, skipping entries with a null name. `size` is written
   in every case. */
const unsigned char* FindResourceData(const char* name, size_t* size) {
    for (size_t i = 0; i < vantix_resource_count; ++i) {
        if (vantix_resources[i].name && sameName(vantix_resources[i].name, name)) {
            *size = vantix_resources[i].size;
            return vantix_resources[i].data;
        }
    }
    *size = 0;
    return NULL;
}
