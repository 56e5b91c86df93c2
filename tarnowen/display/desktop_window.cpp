// The window's class and icon property, set through the library's X window.
#include "tarnowen/display/desktop_window.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <dlfcn.h>

#include <cstddef>
#include <vector>

#include "data/icons/tarnowen_wm_icon.h"

// The library's own maker of its window and what it needs, as its X port
// exports it (the headers name only the pointer to the maker).
extern "C" int _xwin_create_window(void);

namespace {

bool on_x(void)
{
   return system_driver && system_driver->id == SYSTEM_XWINDOWS;
}

// The library's own lock on its X connection: its input thread talks to the
// server too.
class XLocked {
public:
   XLocked() { XLOCK(); }
   ~XLocked() { XUNLOCK(); }
   XLocked(const XLocked &) = delete;
   XLocked &operator=(const XLocked &) = delete;
};

// The library's own maker of its window, kept while it waits.
int (*library_window_maker)(void) = nullptr;

int no_window_yet(void)
{
   return 0;
}

// While the library makes its window here, the size every window it makes
// is given; 0 by 0 otherwise.
unsigned made_w = 0;
unsigned made_h = 0;

}  // namespace

// The library makes its windows (the one the window manager frames and the
// one drawn in, inside it) at 320 by 200 and sizes them when a mode is set;
// the game's own XCreateWindow, which the library's calls reach before the
// X library's, gives them the size the mode will have instead.
extern "C" Window XCreateWindow(Display *display, Window parent, int x, int y, unsigned int w,
                                unsigned int h, unsigned int border, int depth, unsigned int kind,
                                Visual *visual, unsigned long mask, XSetWindowAttributes *attributes)
{
   using Maker = Window (*)(Display *, Window, int, int, unsigned int, unsigned int, unsigned int,
                            int, unsigned int, Visual *, unsigned long, XSetWindowAttributes *);
   static const Maker x_library = reinterpret_cast<Maker>(dlsym(RTLD_NEXT, "XCreateWindow"));
   if (made_w && made_h) {
      w = made_w;
      h = made_h;
   }
   return x_library(display, parent, x, y, w, h, border, depth, kind, visual, mask, attributes);
}

void defer_window(void)
{
   if (library_window_maker)
      return;
   library_window_maker = _xwin_window_creator;
   _xwin_window_creator = no_window_yet;
}

int make_window(int w, int h)
{
   if (!library_window_maker)
      return 0;
   _xwin_window_creator = library_window_maker;
   library_window_maker = nullptr;
   if (!on_x() || !_xwin.display || _xwin.window != None)
      return 0;
   made_w = static_cast<unsigned>(w);
   made_h = static_cast<unsigned>(h);
   const int result = _xwin_create_window();
   made_w = made_h = 0;
   return result;
}

void name_window_for_desktop(void)
{
   // Before the library starts there is no system driver yet; the name is
   // kept and the window is made with it.
   xwin_set_window_name(WINDOW_CLASS_NAME, WINDOW_CLASS);
}

void give_window_icon(void)
{
   if (!on_x() || !_xwin.display || _xwin.wm_window == None)
      return;
   // The property's items are C longs whatever their width, each holding
   // 32 bits.
   const std::size_t count = sizeof tarnowen_wm_icon / sizeof tarnowen_wm_icon[0];
   std::vector<unsigned long> items(tarnowen_wm_icon, tarnowen_wm_icon + count);
   XLocked lock;
   const Atom icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
   const Atom cardinal = XInternAtom(_xwin.display, "CARDINAL", False);
   XChangeProperty(_xwin.display, _xwin.wm_window, icon, cardinal, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char *>(items.data()), static_cast<int>(items.size()));
   XFlush(_xwin.display);
}
