/* The resource library: bitmaps looked up by name. */
#include <stddef.h>
#include <string.h>

struct vantix_resource {
    const char* name;
    const unsigned char* data;
    size_t size;
};
extern const struct vantix_resource vantix_resources[];
extern const size_t vantix_resource_count;

const unsigned char* FindResourceData(const char* name, size_t* size) {
    for (size_t i = 0; i < vantix_resource_count; ++i) {
        if (strcmp(vantix_resources[i].name, name) == 0) {
            *size = vantix_resources[i].size;
            return vantix_resources[i].data;
        }
    }
    *size = 0;
    return NULL;
}
