// The one place where the stb picture libraries are compiled: reading and writing PNG and JPEG
// pictures for bitmaps.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
