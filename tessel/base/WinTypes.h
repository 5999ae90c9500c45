/*
 * Declares the Win32-style vocabulary the toolkit's window layer speaks: fixed-width integer
 * aliases, opaque handles, plain geometry and message structs, helpers that pack and unpack
 * message parameters, and the numbers for messages, styles, keys and cursors. It holds only
 * declarations and constexpr values, so any file can include it without linking anything.
 */
#pragma once
// The vocabulary of the window-system seam: handles, messages, styles and key codes with the
// values the toolkit and the program already speak, so that message numbers stay what every
// window procedure expects.

#include <cstdint>
#include <string>

namespace Tessel {

using UINT = uint32_t;
using DWORD = uint32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using SHORT = int16_t;
// long is pointer-sized on this platform, so notification parameters can carry pointers.
using LONG = long;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using COLORREF = uint32_t;

// WindowTag is never defined, so HWND points to an incomplete type. It cannot be dereferenced, and
// no other pointer type converts to it implicitly; it can only be compared, stored or cast.
struct WindowTag;
using HWND = WindowTag*;
using HMENU = void*;
using HINSTANCE = void*;
using HCURSOR = int;
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

// The geometry structs zero every member by default. In a RECT, right and bottom are exclusive:
// CRect::PtInRect tests x < right, so (0,0)-(10,5) covers 10 by 5 pixels.
struct POINT {
  int x = 0;
  int y = 0;
};
struct SIZE {
  int cx = 0;
  int cy = 0;
};
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// One queued message: the target window, its number, the two parameters, a time stamp and the
// pointer position, all zero or null until filled.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The members are declared in the order cy, cx, y, x, so brace initialisation must follow that
// order, not x, y, cx, cy.
struct CREATESTRUCTW {
  void* lpCreateParams = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  const wchar_t* lpszName = nullptr;
  const wchar_t* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};
struct WINDOWPOS {
  HWND hwnd = nullptr, hwndInsertAfter = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};
// rgrc has no initialiser of its own, yet each RECT in it still starts zeroed. lppos stays null
// unless the sender sets it.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

// Splits a parameter into 16-bit halves: for 0x00320064, LOWORD gives 0x64 (100) and HIWORD gives
// 0x32 (50). Bits above 31 are dropped.
inline constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Coordinates are read through SHORT so they keep their sign: a low word of 0xFFFF gives x = -1,
// where LOWORD alone would give 65535.
inline constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l))); }
inline constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l))); }
// Packs the low 16 bits of each value: MAKELPARAM(-1, 2) is 0x0002FFFF, which GET_X_LPARAM and
// GET_Y_LPARAM turn back into -1 and 2. Values outside the SHORT range lose their high bits.
inline constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<WORD>(lo)) |
                             (static_cast<uint32_t>(static_cast<WORD>(hi)) << 16));
}
// The wheel delta is the signed high word, so a high word of 0xFF88 reads as -120: one WHEEL_DELTA
// step in the opposite direction to +120.
inline constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<SHORT>(HIWORD(w)); }

// Window messages.
inline constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
                      WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
                      WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                      WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
                      WM_SETCURSOR = 0x0020, WM_GETMINMAXINFO = 0x0024, WM_WINDOWPOSCHANGING = 0x0046,
                      WM_WINDOWPOSCHANGED = 0x0047, WM_SETICON = 0x0080, WM_NCCREATE = 0x0081,
                      WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084,
                      WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_NCLBUTTONDOWN = 0x00A1,
                      WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
                      WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
                      WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200,
                      WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                      WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                      WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                      WM_MOUSEWHEEL = 0x020A, WM_CAPTURECHANGED = 0x0215, WM_MOUSEHOVER = 0x02A1,
                      WM_MOUSELEAVE = 0x02A3, WM_USER = 0x0400, WM_APP = 0x8000;
inline constexpr UINT STM_SETIMAGE = 0x0172;
// A window reflects WM_COMMAND and the colour messages back to the child window they came
// from as message + OCM_BASE, so the control that owns the child handles its own.
inline constexpr UINT OCM_BASE = 0x2000;
// With OCM_BASE at 0x2000, a reflected WM_COMMAND (0x0111) arrives as 0x2111 and WM_CTLCOLOREDIT
// (0x0133) as 0x2133. WM_USER + 7 is 0x0407 and WM_USER + 66 is 0x0442, both above every WM_
// message listed before WM_USER.
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
// The close request every toolkit dialog understands (DoOK and its siblings post it).
inline constexpr UINT WM_USER_CLOSE_REQUEST = WM_USER + 66;
// The window system's own: a call posted with Win::PostCall. From the range Windows hands out
// for registered messages, so no program's fixed message number can meet it.
inline constexpr UINT WM_TESSEL_CALL = 0xC000;

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_MINIMIZE = 0x20000000,
                       WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_CLIPSIBLINGS = 0x04000000,
                       WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000, WS_CAPTION = 0x00C00000,
                       WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000,
                       WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
// WS_EX_NOACTIVATE uses the same bit as WS_DISABLED, so extended styles must stay in their own
// word, read with GWL_EXSTYLE, and never be or-ed into the plain style.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080,
                       WS_EX_LAYERED = 0x00080000, WS_EX_NOACTIVATE = 0x08000000;
inline constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008;

// Each negative index names a separate per-window slot: GWL_STYLE holds the WS_ bits and
// GWL_EXSTYLE the WS_EX_ bits.
inline constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21;
// SetWindowPos's "insert after" values.
inline const HWND HWND_TOP = nullptr, HWND_BOTTOM = reinterpret_cast<HWND>(1),
                  HWND_TOPMOST = reinterpret_cast<HWND>(-1), HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// SetLayeredWindowAttributes flags.
inline constexpr DWORD LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MAXIMIZE = 3,
                     SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9;
// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
                      SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
                      SWP_HIDEWINDOW = 0x0080;
// Typed as WPARAM so they compare with a message's wParam without a cast.
inline constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// Typed as LRESULT because they are what a WM_NCHITTEST handler returns.
inline constexpr LRESULT HTCLIENT = 1, HTCAPTION = 2;
inline constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1;
// A WPARAM so it compares directly with WM_SYSCOMMAND's wParam.
inline constexpr WPARAM SC_CLOSE = 0xF060;

// Mouse key flags.
inline constexpr WPARAM MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
                        MK_MBUTTON = 0x10;
// TME_CANCEL takes the top bit, far from the request bits, so it can be combined with TME_HOVER or
// TME_LEAVE and each stays readable.
inline constexpr DWORD TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_CANCEL = 0x80000000;
// The size of one wheel step: a delta of 240 is two steps, and -360 is three steps the other way.
inline constexpr int WHEEL_DELTA = 120;

// Dialog results.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// Virtual keys.
inline constexpr UINT VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08,
                      VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                      VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
                      VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
                      VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
                      VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
                      VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                      VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F4 = 0x73, VK_F12 = 0x7B,
                      VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1,
                      VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
                      VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                      VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                      VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// Cursors, by the identifiers of the standard set.
inline constexpr HCURSOR IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
                         IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644,
                         IDC_SIZENS = 32645, IDC_HAND = 32649, IDC_HELP = 32651;

// GetSystemMetrics.
inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXICON = 11, SM_CYICON = 12,
                     SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXSMICON = 49, SM_CYSMICON = 50;

}  // namespace Tessel
