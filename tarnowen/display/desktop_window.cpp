// The window's class and icon property, set through the library's X window.
#include "tarnowen/display/desktop_window.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <cstddef>
#include <vector>

#include "data/icons/tarnowen_wm_icon.h"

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

}  // namespace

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
