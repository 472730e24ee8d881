// The build step that makes the desktop's icon sizes from the page's largest
// icon: orvalith-scale-icon <in.png> <out.png> <size>.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvalith-scale-icon <in.png> <out.png> <size>\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  GError* error = nullptr;
  GdkPixbuf* art = gdk_pixbuf_new_from_file(argv[1], &error);
  GdkPixbuf* scaled = art && size > 0 ? gdk_pixbuf_scale_simple(art, size, size, GDK_INTERP_HYPER) : nullptr;
  const bool saved = scaled && gdk_pixbuf_save(scaled, argv[2], "png", &error, nullptr);
  if (!saved) {
    std::fprintf(stderr, "orvalith-scale-icon: %s\n", error ? error->message : "cannot scale the icon");
    return 1;
  }
  g_object_unref(scaled);
  g_object_unref(art);
  return 0;
}
