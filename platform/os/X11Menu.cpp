/*
 * Shows a popup menu with cascading submenus as override-redirect X windows, and runs its own
 * event loop until an item is chosen or the menu is dismissed. Popup keeps a stack of Level
 * records, one per open menu window, from the root menu outward. Hit tests search this stack from
 * the deepest level down, and closing a level also closes every level above it. Each level is
 * drawn into a kit::Bitmap and copied to its window as an XImage. Events for windows that are not
 * menu levels go to the owner's foreignEvent, and the loop also ends when owner.alive() turns
 * false.
 */
#include "platform/os/X11Menu.h"

#include "platform/bitmapkit/Bitmap.h"
#include "platform/bitmapkit/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

// Xlib's macros (None, Bool, ...) come after every header of ours.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace os::x11menu {

namespace {

// Colours are 0xAARRGGBB, and only the low 24 bits are given to X as the window background.
constexpr kit::Pixel kBackground = 0xFFF2F2F2, kFrame = 0xFF808080, kText = 0xFF000000, kGreyText = 0xFF9A9A9A,
                     kHotBackground = 0xFF3A6EA5, kHotText = 0xFFFFFFFF, kHotGreyText = 0xFFC8C8C8,
                     kSeparatorLine = 0xFFC0C0C0;
constexpr int kFontHeight = 13;
// The events every menu window selects.
constexpr long kMenuEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;

bool IsSeparator(const MenuEntry& e) { return (e.flags & MF_SEPARATOR) != 0; }
// The separator flag wins over the popup flag.
bool IsSubmenu(const MenuEntry& e) { return !IsSeparator(e) && (e.flags & MF_POPUP) != 0; }
bool IsGrey(const MenuEntry& e) { return (e.flags & (MF_GRAYED | MF_DISABLED)) != 0; }
// Only enabled items that are neither separators nor submenus can end the menu with a choice.
bool IsChoosable(const MenuEntry& e) { return !IsSeparator(e) && !IsSubmenu(e) && !IsGrey(e); }

// One open menu window: its items, which must outlive the level, its rectangle on the root window,
// and the highlighted index, -1 for none.
struct Level {
  const std::vector<MenuEntry>* items = nullptr;
  Window window = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the root window
  int hot = -1;                             // the highlighted item
  // Half-open bounds, so the right and bottom edges are outside.
  bool Contains(int rx, int ry) const { return rx >= x && ry >= y && rx < x + width && ry < y + height; }
};

class Popup {
public:
  // Screen size and visual are fixed at construction. If the font is null, labels measure as zero
  // and are not drawn.
  Popup(Display* display, const Owner& owner) : d_(display), owner_(owner) {
    const int screen = DefaultScreen(d_);
    root_ = RootWindow(d_, screen);
    visual_ = DefaultVisual(d_, screen);
    screenWidth_ = DisplayWidth(d_, screen);
    screenHeight_ = DisplayHeight(d_, screen);
    font_ = kit::Font::Create({.height = kFontHeight});
  }
  // Releases the grabs even if they were never taken, then destroys every level window. The flush
  // sends these requests before the caller continues.
  ~Popup() {
    XUngrabPointer(d_, CurrentTime);
    XUngrabKeyboard(d_, CurrentTime);
    CloseFrom(0);
    if (gc_) XFreeGC(d_, gc_);
    XFlush(d_);
  }

  std::optional<uintptr_t> Run(int rootX, int rootY, const std::vector<MenuEntry>& items) {
    // Every press and key is ours while the menu shows, from before it shows; without the grabs
    // (another client holds one) the menu still works with what reaches its windows.
    const bool grabbed = Grab(owner_.window);
    // An empty list or a failed window creation ends the menu at once with no choice.
    if (items.empty() || !Open(items, rootX, rootY)) return std::nullopt;
    // Tries again on the menu's own window, which is now mapped.
    if (!grabbed) Grab(levels_[0].window);
    while (!done_ && owner_.alive()) {
      // Waits in poll with a 100 ms timeout instead of blocking in XNextEvent, so owner.alive() is
      // checked at least that often.
      if (XPending(d_) == 0) {
        // A broken connection wakes the poll at once and ends the owner on the next check.
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        poll(&p, 1, 100);
        continue;
      }
      XEvent e;
      XNextEvent(d_, &e);
      Handle(e);
    }
    // Escape or an outside click sets done_ without a choice, so only Choose yields a value. If
    // the owner dies, the result is nothing.
    return done_ ? choice_ : std::nullopt;
  }

private:
  // The pointer grab comes first and is undone if the keyboard grab fails, so the call holds both
  // grabs or neither.
  bool Grab(Window on) {
    constexpr unsigned kPointer = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (!on || XGrabPointer(d_, on, True, kPointer, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) != GrabSuccess)
      return false;
    if (XGrabKeyboard(d_, on, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
      XUngrabPointer(d_, CurrentTime);
      return false;
    }
    return true;
  }

  void Handle(XEvent& e) {
    // -1 when the event's window is not a menu level.
    const int level = LevelOf(e.xany.window);
    switch (e.type) {
    case Expose:
      if (level >= 0) Draw(level);
      else owner_.foreignEvent(e);
      break;
    case MotionNotify:
      // Motion with any of buttons 1 to 3 held counts as a drag and arms release-to-choose.
      Hover(e.xmotion.x_root, e.xmotion.y_root, (e.xmotion.state & (Button1Mask | Button2Mask | Button3Mask)) != 0);
      break;
    case ButtonPress:
      // Presses of buttons above 3 are ignored.
      if (e.xbutton.button <= 3) Press(e.xbutton.x_root, e.xbutton.y_root);
      break;
    case ButtonRelease:
      // The release of the press that opened the menu belongs to the owner's window.
      if (e.xbutton.button <= 3 && !Release(e.xbutton.x_root, e.xbutton.y_root) && level < 0) owner_.foreignEvent(e);
      break;
    case KeyPress:
      // Index 0 selects the unshifted keysym, so Shift does not change a key's meaning.
      Key(XLookupKeysym(&e.xkey, 0));
      break;
    default:
      if (level < 0) owner_.foreignEvent(e);
      break;
    }
  }

  int LevelOf(Window w) const {
    for (size_t i = 0; i < levels_.size(); ++i)
      if (levels_[i].window == w) return static_cast<int>(i);
    return -1;
  }

  // The deepest level under a root point and its item there (-1 between items); false outside.
  bool Hit(int rx, int ry, int& level, int& item) const {
    // Searches the deepest level first, since a submenu may overlap its parent.
    for (int l = static_cast<int>(levels_.size()) - 1; l >= 0; --l) {
      const Level& v = levels_[static_cast<size_t>(l)];
      if (!v.Contains(rx, ry)) continue;
      level = l;
      item = -1;
      const int y = ry - v.y;
      // Rows come from ItemTop, so a point in the top or bottom padding leaves item at -1.
      for (int i = 0; i < static_cast<int>(v.items->size()); ++i)
        if (y >= ItemTop(*v.items, i) && y < ItemTop(*v.items, i + 1)) item = i;
      return true;
    }
    return false;
  }

  int LabelWidth(const MenuEntry& e) { return font_ ? font_->MeasureWidth(e.label.c_str()) : 0; }

  bool Open(const std::vector<MenuEntry>& items, int rx, int ry) {
    Level v;
    v.items = &items;
    int widest = 0;
    for (const MenuEntry& e : items) widest = std::max(widest, LabelWidth(e));
    // Width comes from the widest label plus fixed margins, never below kMinWidth. Height runs to
    // the top of the one-past-last item, plus bottom padding and border.
    v.width = std::max(kMinWidth, kTextLeft + widest + kTextRight);
    v.height = ItemTop(items, static_cast<int>(items.size())) + kPad + kBorder;
    // Clamps the menu onto the screen; one larger than the screen is pinned at 0.
    v.x = std::clamp(rx, 0, std::max(0, screenWidth_ - v.width));
    v.y = std::clamp(ry, 0, std::max(0, screenHeight_ - v.height));
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.save_under = True;
    a.background_pixel = kBackground & 0xFFFFFF;
    a.border_pixel = 0;
    a.event_mask = kMenuEvents;
    v.window = XCreateWindow(d_, root_, v.x, v.y, static_cast<unsigned>(v.width), static_cast<unsigned>(v.height), 0,
                             CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    if (!v.window) return false;
    // One GC, made on the first window, serves every level.
    if (!gc_) gc_ = XCreateGC(d_, v.window, 0, nullptr);
    XMapRaised(d_, v.window);
    levels_.push_back(v);
    XSync(d_, False);  // mapped before the grabs, which need a viewable window
    return true;
  }

  // Opens the submenu of the level's item beside it, with nothing highlighted.
  void OpenSubmenu(int level, int item) {
    // Closes any deeper levels first, so at most one submenu hangs off each level.
    CloseFrom(level + 1);
    const Level& v = levels_[static_cast<size_t>(level)];
    const std::vector<MenuEntry>& items = (*v.items)[static_cast<size_t>(item)].submenu;
    // Takes back the padding and border so the submenu's first item lines up with the parent item.
    const int top = v.y + ItemTop(*v.items, item) - kPad - kBorder;
    int widest = 0;
    for (const MenuEntry& e : items) widest = std::max(widest, LabelWidth(e));
    const int width = std::max(kMinWidth, kTextLeft + widest + kTextRight);
    // To the right, or to the left where the screen ends.
    const int x = v.x + v.width + width <= screenWidth_ ? v.x + v.width - kBorder : v.x - width + kBorder;
    // Overlaps the parent by one border width on the chosen side. For example, a parent at x 600
    // and width 200 with a 150-wide submenu on a 900-wide screen gives 950 > 900, so the submenu
    // opens at 450 + kBorder.
    Open(items, x, top);
  }

  // Destroys from the top down, so levels_ stays a prefix of what was open.
  void CloseFrom(int level) {
    while (static_cast<int>(levels_.size()) > level) {
      XDestroyWindow(d_, levels_.back().window);
      levels_.pop_back();
    }
  }

  void SetHot(int level, int item) {
    Level& v = levels_[static_cast<size_t>(level)];
    // Redraws only when the highlight actually changes.
    if (v.hot == item) return;
    v.hot = item;
    Draw(level);
  }

  void Hover(int rx, int ry, bool held) {
    int level = -1, item = -1;
    if (!Hit(rx, ry, level, item)) return;
    // Between items or on a separator nothing changes, so the highlight and any open submenus
    // stay.
    if (item < 0 || IsSeparator((*levels_[static_cast<size_t>(level)].items)[static_cast<size_t>(item)])) return;
    if (held) armed_ = true;  // dragged onto an item: its release chooses
    // Hovering the item whose submenu is already open must not close and reopen it.
    const bool sameOpen = levels_[static_cast<size_t>(level)].hot == item &&
                          static_cast<int>(levels_.size()) > level + 1;
    SetHot(level, item);
    if (sameOpen) return;
    CloseFrom(level + 1);
    // Grey submenu items are highlighted but do not open.
    if (IsSubmenu((*levels_[static_cast<size_t>(level)].items)[static_cast<size_t>(item)]) &&
        !IsGrey((*levels_[static_cast<size_t>(level)].items)[static_cast<size_t>(item)]))
      OpenSubmenu(level, item);
  }

  void Press(int rx, int ry) {
    int level = -1, item = -1;
    if (!Hit(rx, ry, level, item)) {
      done_ = true;  // a click outside: nothing chosen
      return;
    }
    // A press inside the menu arms release-to-choose. A press on an item also highlights it and
    // opens its submenu.
    armed_ = true;
    if (item >= 0) Hover(rx, ry, false);
  }

  // True when the release was the menu's.
  bool Release(int rx, int ry) {
    int level = -1, item = -1;
    // Outside every level, the release belongs to the menu only if a press or drag armed it.
    // Otherwise Handle passes it to the owner when it arrived at a non-menu window.
    if (!Hit(rx, ry, level, item)) return armed_;
    // Releasing on a submenu, separator or grey item chooses nothing, and the menu stays open.
    if (armed_ && item >= 0) Choose((*levels_[static_cast<size_t>(level)].items)[static_cast<size_t>(item)]);
    return true;
  }

  void Choose(const MenuEntry& e) {
    if (!IsChoosable(e)) return;
    choice_ = e.id;
    done_ = true;
  }

  // The next item from `from` in steps of `step` that is not a separator; `from` when none is.
  static int Step(const std::vector<MenuEntry>& items, int from, int step) {
    const int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
      // The double modulo wraps negative indexes. For example, n 5, from 0 and step -1 give
      // ((-1)%5+5)%5 = 4, and from -1 with step 1 gives 0.
      const int i = ((from + step * k) % n + n) % n;
      if (!IsSeparator(items[static_cast<size_t>(i)])) return i;
    }
    return from;
  }

  void Key(KeySym sym) {
    // Keys act on the deepest open level.
    const int level = static_cast<int>(levels_.size()) - 1;
    Level& v = levels_.back();
    const std::vector<MenuEntry>& items = *v.items;
    const int n = static_cast<int>(items.size());
    const MenuEntry* hot = v.hot >= 0 ? &items[static_cast<size_t>(v.hot)] : nullptr;
    switch (sym) {
    case XK_Down:
      if (n) SetHot(level, Step(items, v.hot < 0 ? -1 : v.hot, 1));
      break;
    case XK_Up:
      if (n) SetHot(level, Step(items, v.hot < 0 ? n : v.hot, -1));
      break;
    case XK_Home:
      if (n) SetHot(level, Step(items, -1, 1));
      break;
    case XK_End:
      if (n) SetHot(level, Step(items, n, -1));
      break;
    case XK_Right:
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:
      if (hot && IsSubmenu(*hot) && !IsGrey(*hot)) {
        OpenSubmenu(level, v.hot);
        const Level& sub = levels_.back();
        // Opening a submenu by key highlights its first non-separator item, so the arrow keys
        // continue inside it.
        if (!sub.items->empty()) SetHot(level + 1, Step(*sub.items, -1, 1));
      } else if (hot && sym != XK_Right) {
        Choose(*hot);
      }
      break;
    case XK_Left:
      // Left closes the deepest submenu and does nothing on the root menu.
      if (level > 0) CloseFrom(level);
      break;
    case XK_Escape:
      if (level > 0) CloseFrom(level);
      else done_ = true;
      break;
    default:
      break;
    }
  }

  // Paints one level: frame, items, highlight, check marks and submenu arrows.
  void Draw(int level) {
    const Level& v = levels_[static_cast<size_t>(level)];
    // Each paint redraws the whole level into a fresh bitmap: the frame colour first, then the
    // inner background inset by kBorder.
    kit::Bitmap b(v.width, v.height);
    b.Fill(kFrame);
    kit::FillRect(b, kBorder, kBorder, v.width - 2 * kBorder, v.height - 2 * kBorder, kBackground, 1.f, kit::kBlitCopy);
    for (int i = 0; i < static_cast<int>(v.items->size()); ++i) {
      const MenuEntry& e = (*v.items)[static_cast<size_t>(i)];
      const int top = ItemTop(*v.items, i), bottom = ItemTop(*v.items, i + 1);
      const int left = kBorder + kPad, right = v.width - kBorder - kPad;
      if (IsSeparator(e)) {
        // A one-pixel line across the middle of the separator row, inset 4 pixels on each side.
        kit::FillRect(b, left + 4, (top + bottom) / 2, right - left - 8, 1, kSeparatorLine, 1.f, kit::kBlitCopy);
        continue;
      }
      const bool isHot = i == v.hot;
      if (isHot) kit::FillRect(b, left, top, right - left, bottom - top, kHotBackground, 1.f, kit::kBlitCopy);
      const kit::Pixel ink = IsGrey(e) ? (isHot ? kHotGreyText : kGreyText) : (isHot ? kHotText : kText);
      const int middle = (top + bottom) / 2;
      if (font_) {
        // The text box is centred vertically on the row and stops short of the submenu arrow.
        kit::TextRect r{kTextLeft, middle - font_->LineHeight() / 2, right - kTextRight / 2, bottom};
        font_->DrawText(&b, e.label.c_str(), -1, r, kit::kTextLeft | kit::kTextSingleLine | kit::kTextWordEllipsis, ink);
      }
      if (e.flags & MF_CHECKED) {
        // The check mark is two lines drawn twice, one pixel apart, giving a 2-pixel stroke.
        for (int t = 0; t < 2; ++t) {
          kit::FLine(b, 8.f, middle + t - 1.f, 11.f, middle + t + 2.f, ink, 1.f, kit::kBlitCopy);
          kit::FLine(b, 11.f, middle + t + 2.f, 17.f, middle + t - 5.f, ink, 1.f, kit::kBlitCopy);
        }
      }
      // Four columns with heights 9, 7, 5 and 3, each starting one pixel lower, form a
      // right-pointing triangle centred on the row.
      if (IsSubmenu(e))
        for (int k = 0; k < 4; ++k) kit::FillRect(b, right - 12 + k, middle - 4 + k, 1, 9 - 2 * k, ink, 1.f, kit::kBlitCopy);
    }
    Show(v, b);
  }

  void Show(const Level& v, const kit::Bitmap& b) {
    // Four bytes per pixel. The copy goes into malloc memory because destroying the image also
    // releases its data.
    const size_t bytes = static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()) * 4;
    char* data = static_cast<char*>(std::malloc(bytes));
    if (!data) return;
    std::memcpy(data, b.Data(), bytes);
    // Depth 24 with 32 bits per pixel; a bytes-per-line value of 0 lets Xlib compute the row
    // length.
    XImage* image = XCreateImage(d_, visual_, 24, ZPixmap, 0, data, static_cast<unsigned>(b.Width()),
                                 static_cast<unsigned>(b.Height()), 32, 0);
    if (!image) {
      std::free(data);
      return;
    }
    XPutImage(d_, v.window, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(b.Width()), static_cast<unsigned>(b.Height()));
    XDestroyImage(image);  // frees data
    XFlush(d_);
  }

  Display* d_;
  const Owner& owner_;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  GC gc_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  std::unique_ptr<kit::Font> font_;
  std::vector<Level> levels_;
  bool armed_ = false;
  bool done_ = false;
  std::optional<uintptr_t> choice_;
};

} // namespace

// Returns the y of an item's top within its level: border and padding, plus each earlier row's
// height. index may equal size() to get the bottom of the last row, and larger values stop there.
int ItemTop(const std::vector<MenuEntry>& items, int index) {
  int top = kBorder + kPad;
  for (int i = 0; i < index && i < static_cast<int>(items.size()); ++i)
    top += IsSeparator(items[static_cast<size_t>(i)]) ? kSeparatorHeight : kItemHeight;
  return top;
}

std::optional<uintptr_t> Run(_XDisplay* display, int rootX, int rootY, const std::vector<MenuEntry>& items,
                             const Owner& owner) {
  // A null display or an empty list returns no choice without creating anything.
  if (!display || items.empty()) return std::nullopt;
  // The popup lives only for this call, and its destructor ungrabs and destroys every menu window
  // on each return path.
  Popup popup(display, owner);
  return popup.Run(rootX, rootY, items);
}

} // namespace os::x11menu
