// The one place where the stb font libraries are compiled: font rasterising and
// rectangle packing for the glyph atlas.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
