/*
 * Tests the window system one behaviour at a time. Covered are message packing helpers, class
 * registration, creation and its failures, geometry and hit-testing, destruction, the queue and
 * nested sends, subclassing, enumeration, update regions and painting, framebuffer copies, timers,
 * focus, capture and simulated input. Most tests use WindowFixture windows, whose RecordingProc
 * logs every message, and then filter the log with MessagesOf. Tests that need a particular
 * reaction register a small procedure, several of which keep their state in globals.
 */
#include "WindowFixture.h"

#include "platform/os/WinCodes.h"

#include <algorithm>

namespace ostest {
namespace {

using namespace os;

TEST(WinCodesTest, PackingRoundTrips) {
  struct Case {
    int lo, hi;
  };
  // {32767, -32768} are the signed 16-bit extremes, and the negative cases check that the sign is
  // recovered from each word.
  const Case cases[] = {{0, 0}, {12, 34}, {-1, -1}, {-5, 700}, {32767, -32768}, {800, 600}};
  for (const auto& c : cases) {
    const LParam l = MakeLParam(c.lo, c.hi);
    EXPECT_EQ(XFromLParam(l), c.lo);
    EXPECT_EQ(YFromLParam(l), c.hi);
    // A negative high word must not make the whole LParam negative.
    EXPECT_GE(l, 0) << "packed into the low 32 bits, never sign-extended";
  }
  // Wheel: delta in the signed high word, key flags in the low word.
  const int deltas[] = {120, -120, 240, 60, -360};
  for (int d : deltas) {
    // The key flags go in the low word and the delta in the high word, matching what
    // WheelDeltaFromWParam and KeyFlagsFromWParam read.
    const WParam w = MakeWParam(static_cast<int>(MK_SHIFT | MK_LBUTTON), d);
    EXPECT_EQ(WheelDeltaFromWParam(w), d);
    EXPECT_EQ(KeyFlagsFromWParam(w), MK_SHIFT | MK_LBUTTON);
  }
  // Red sits in the lowest byte: Rgb(1, 2, 3) is 0x030201.
  EXPECT_EQ(Rgb(1, 2, 3), 0x030201u);
  EXPECT_EQ(RedOf(Rgb(10, 20, 30)), 10);
  EXPECT_EQ(GreenOf(Rgb(10, 20, 30)), 20);
  EXPECT_EQ(BlueOf(Rgb(10, 20, 30)), 30);
}

using ClassTest = WindowFixture;

// Class names ignore case, and a class cannot be unregistered while any of its windows exist. Once
// unregistered, its name creates nothing. Built-in classes cannot be removed, and a class without
// a procedure is refused.
TEST_F(ClassTest, RegistrationIsSharedAndOutlivesNoWindow) {
  EXPECT_FALSE(RegisterClass({"QUILLTESTWINDOW", 0, &RecordingProc, nullptr})) << "names ignore case";
  EXPECT_EQ(ClassRegistrationCount(kTestClass), 1);

  const auto a = Top(0, 0, 10, 10), b = Top(0, 0, 10, 10);
  EXPECT_EQ(ClassWindowCount(kTestClass), 2);
  EXPECT_FALSE(UnregisterClass(kTestClass)) << "windows of the class are open";
  DestroyWindow(a);
  EXPECT_FALSE(UnregisterClass(kTestClass));
  DestroyWindow(b);
  EXPECT_EQ(ClassWindowCount(kTestClass), 0);
  EXPECT_TRUE(UnregisterClass(kTestClass));
  EXPECT_FALSE(IsClassRegistered(kTestClass));
  EXPECT_FALSE(UnregisterClass(kTestClass));
  EXPECT_EQ(CreateWindowEx(0, kTestClass, "", 0, 0, 0, 1, 1, WindowHandle::None, 0, nullptr, nullptr),
            WindowHandle::None);
  EXPECT_TRUE(RegisterClass({kTestClass, 0, &RecordingProc, nullptr}));
  // The count reaches 2 because it counts every successful registration, including the one made
  // before unregistering.
  EXPECT_EQ(ClassRegistrationCount(kTestClass), 2);
  EXPECT_FALSE(UnregisterClass(kEditClassName)) << "built-in classes stay";
  EXPECT_FALSE(RegisterClass({"NoProc", 0, nullptr, nullptr}));
}

using CreateTest = WindowFixture;

LResult RefusingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  // Returning -1 from WM_CREATE makes CreateWindowEx fail and return None.
  if (m == WM_CREATE) return -1;
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(CreateTest, CreationSendsCreateAndSizeAndFailuresLeaveNothing) {
  const auto host = Top(100, 50, 400, 300);
  // One WM_CREATE and one WM_SIZE carrying the 64 x 32 client size must arrive. The text, id 7,
  // parent and a 64 x 32 framebuffer must also be set.
  const auto w = CreateWindowEx(0, kTestClass, "IPlug", WS_CHILD | WS_VISIBLE, 10, 20, 64, 32, host, 7, nullptr,
                                nullptr);
  ASSERT_NE(w, WindowHandle::None);
  ASSERT_EQ(MessagesOf(w, WM_CREATE).size(), 1u);
  const auto sizes = MessagesOf(w, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(XFromLParam(sizes[0].lParam), 64);
  EXPECT_EQ(YFromLParam(sizes[0].lParam), 32);
  EXPECT_EQ(GetWindowText(w), "IPlug");
  EXPECT_EQ(GetWindowId(w), 7);
  EXPECT_EQ(GetParent(w), host);
  const auto* fb = GetWindowFramebuffer(w);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->width, 64);
  EXPECT_EQ(fb->height, 32);
  EXPECT_EQ(fb->pixels.size(), 64u * 32u);

  // Failures: a dead parent, a child without parent, a refusing WM_CREATE.
  const auto dead = Top(0, 0, 5, 5);
  DestroyWindow(dead);
  EXPECT_EQ(Child(dead, 0, 0, 5, 5), WindowHandle::None);
  EXPECT_EQ(Child(WindowHandle::None, 0, 0, 5, 5), WindowHandle::None);
  ASSERT_TRUE(RegisterClass({"Refusing", 0, &RefusingProc, nullptr}));
  EXPECT_EQ(CreateWindowEx(0, "Refusing", "", WS_CHILD, 0, 0, 5, 5, host, 0, nullptr, nullptr), WindowHandle::None);
  // A refused window is not counted against its class, so the class can be unregistered straight
  // away.
  EXPECT_EQ(ClassWindowCount("Refusing"), 0);
  EXPECT_TRUE(UnregisterClass("Refusing"));
}

LResult StoreParamProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  // The creation parameter arrives inside the CreateStruct that WM_CREATE carries in lParam.
  if (m == WM_CREATE) SetWindowUserData(w, reinterpret_cast<const CreateStruct*>(lp)->createParams);
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(CreateTest, CreationParameterBecomesUserData) {
  ASSERT_TRUE(RegisterClass({"Store", 0, &StoreParamProc, nullptr}));
  int object = 0;
  const auto w = CreateWindowEx(0, "Store", "", 0, 0, 0, 5, 5, WindowHandle::None, 0, nullptr, &object);
  EXPECT_EQ(GetWindowUserData(w), &object);
}

TEST_F(CreateTest, HugeAndNegativeSizesAreBounded) {
  // A negative width becomes 0, and a height of 1 << 20 is capped at kMaxWindowSide.
  const auto w = Top(0, 0, -20, 1 << 20);
  const auto* fb = GetWindowFramebuffer(w);
  EXPECT_EQ(fb->width, 0);
  EXPECT_EQ(fb->height, kMaxWindowSide);
}

using GeometryTest = WindowFixture;

TEST_F(GeometryTest, ChildrenArePlacedInTheirParentsClientArea) {
  const auto host = Top(100, 50, 400, 300);
  const auto editor = Child(host, 10, 20, 200, 100);
  const auto box = Child(editor, 5, 6, 30, 10);
  Rect r;
  ASSERT_TRUE(GetWindowRect(box, r));
  // The box's screen position is the sum of the offsets: host (100, 50) + editor (10, 20) + box
  // (5, 6) = (115, 76). Adding its 30 x 10 size gives (145, 86).
  EXPECT_EQ(r, (Rect{115, 76, 145, 86}));
  ASSERT_TRUE(GetClientRect(editor, r));
  EXPECT_EQ(r, (Rect{0, 0, 200, 100}));
  Point p{3, 4};
  ClientToScreen(editor, p);
  // The editor's client origin is at (110, 70) on screen, so (3, 4) maps to (113, 74).
  EXPECT_EQ(p, (Point{113, 74}));
  ScreenToClient(editor, p);
  EXPECT_EQ(p, (Point{3, 4}));

  EXPECT_EQ(GetAncestor(box, GA_ROOT), host);
  EXPECT_EQ(GetAncestor(box, GA_PARENT), editor);
  EXPECT_EQ(GetAncestor(host, GA_ROOT), host) << "a window without parent is its own root";
  EXPECT_EQ(GetParent(host), WindowHandle::None);

  // (120, 80) is inside the box. (111, 71) is inside the editor but outside the box. (450, 80) is
  // inside the host, which spans 100 to 500. (600, 80) is outside every window.
  EXPECT_EQ(WindowFromPoint({120, 80}), box);
  EXPECT_EQ(WindowFromPoint({111, 71}), editor);
  EXPECT_EQ(WindowFromPoint({450, 80}), host);
  EXPECT_EQ(WindowFromPoint({600, 80}), WindowHandle::None);
  const auto overlay = Child(host, 0, 0, 400, 300);
  EXPECT_EQ(WindowFromPoint({120, 80}), overlay) << "the later sibling lies on top";
}

TEST_F(GeometryTest, ResizeKeepsPixelsAndExposesNewStrips) {
  const auto w = Top(0, 0, 4, 3);
  PumpMessages();
  // GetWindowFramebuffer returns a const pointer, and the test casts that away to fill it. After
  // resizing it fetches the framebuffer again rather than reuse the old pointer.
  auto* fb = const_cast<Framebuffer*>(GetWindowFramebuffer(w));
  fb->Fill(0xFF112233);
  Log().clear();
  // SWP_NOMOVE makes the 99, 99 position ignored. The 4 x 3 window becomes 6 x 2, keeping the
  // overlapping 4 x 2 pixels and zeroing columns 4 and 5.
  ASSERT_TRUE(SetWindowPos(w, 99, 99, 6, 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  fb = const_cast<Framebuffer*>(GetWindowFramebuffer(w));
  EXPECT_EQ(fb->width, 6);
  EXPECT_EQ(fb->height, 2);
  EXPECT_EQ(fb->Pixel(3, 1), 0xFF112233u);
  EXPECT_EQ(fb->Pixel(4, 1), 0u);
  Rect r;
  GetWindowRect(w, r);
  EXPECT_EQ(r, (Rect{0, 0, 6, 2})) << "SWP_NOMOVE keeps the place";
  ASSERT_TRUE(GetUpdateRect(w, r, false));
  // Only the newly exposed columns become invalid. The dropped row adds nothing.
  EXPECT_EQ(r, (Rect{4, 0, 6, 2}));
  ASSERT_EQ(MessagesOf(w, WM_SIZE).size(), 1u);
  SetWindowPos(w, 0, 0, 6, 2, SWP_NOMOVE);
  EXPECT_EQ(MessagesOf(w, WM_SIZE).size(), 1u) << "same size sends nothing";
}

using DestroyTest = WindowFixture;

TEST_F(DestroyTest, ChildrenGoWithTheirParentAndLeaveNoTraces) {
  const auto host = Top(0, 0, 100, 100);
  const auto editor = Child(host, 0, 0, 50, 50);
  const auto box = Child(editor, 0, 0, 10, 10);
  // A timer, a posted message, the focus and the capture are all tied to the editor or its child,
  // so the test can check that destruction removes each one.
  SetTimer(editor, 2, 20);
  SetTimer(box, 3, 20);
  PostMessage(editor, WM_USER, 0, 0);
  SetFocus(box);
  SetCapture(editor);
  Log().clear();

  ASSERT_TRUE(DestroyWindow(editor));
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindow(host));
  std::vector<WindowHandle> destroyed;
  for (const auto& l : Log())
    if (l.message == WM_DESTROY) destroyed.push_back(l.window);
  // WM_DESTROY reaches the editor before its child.
  EXPECT_EQ(destroyed, (std::vector<WindowHandle>{editor, box})) << "parent first, then children";
  EXPECT_EQ(MessagesOf(box, WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(GetFocus(), host) << "the focus falls back to the surviving parent";
  EXPECT_EQ(GetCapture(), WindowHandle::None);
  EXPECT_EQ(GetTimerInterval(editor, 2), -1);
  EXPECT_EQ(PendingMessageCount(), 0);
  // Once destroyed, the handle refuses DestroyWindow and PostMessage, and SendMessage to it
  // returns 0.
  EXPECT_FALSE(DestroyWindow(editor));
  EXPECT_EQ(SendMessage(editor, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(editor, WM_USER, 0, 0));
}

LResult CloseSelfProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  Log().push_back({w, m, wp, lp});
  if (m == WM_USER) {
    DestroyWindow(w); // the window goes away inside its own procedure
    // The sender still gets 5 back even though the window no longer exists.
    return 5;
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(DestroyTest, WindowMayDestroyItselfWhileHandlingAMessage) {
  ASSERT_TRUE(RegisterClass({"CloseSelf", 0, &CloseSelfProc, nullptr}));
  const auto w = CreateWindowEx(0, "CloseSelf", "", 0, 0, 0, 5, 5, WindowHandle::None, 0, nullptr, nullptr);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(w));
  const auto v = CreateWindowEx(0, "CloseSelf", "", 0, 0, 0, 5, 5, WindowHandle::None, 0, nullptr, nullptr);
  SendMessage(v, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(v)) << "WM_CLOSE destroys by default";
}

using MessageTest = WindowFixture;

LResult EchoingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  Log().push_back({w, m, wp, lp});
  // Each WM_USER posts the next one until wParam reaches 3, giving a chain of 0, 1, 2, 3 handled
  // within a single pump.
  if (m == WM_USER && wp < 3) PostMessage(w, WM_USER, wp + 1, 0);
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(MessageTest, QueueIsFifoAndPeekFilters) {
  const auto a = Top(0, 0, 0, 0), b = Top(0, 0, 0, 0);
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_COMMAND, 2, 0);
  PostMessage(a, WM_COMMAND, 3, 0);
  Message m;
  EXPECT_FALSE(PeekMessage(m, a, WM_TIMER, WM_TIMER, PM_REMOVE));
  // The peek finds a's WM_COMMAND (wParam 3) and skips b's older message, because the filter names
  // window a. PM_NOREMOVE leaves all three messages queued.
  ASSERT_TRUE(PeekMessage(m, a, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(PendingMessageCount(), 3);
  ASSERT_TRUE(PeekMessage(m, a, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(PendingMessageCount(), 2);
  ASSERT_TRUE(PeekMessage(m, WindowHandle::None, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 1u) << "any window, any message: the oldest";

  ASSERT_TRUE(RegisterClass({"Echo", 0, &EchoingProc, nullptr}));
  const auto e = CreateWindowEx(0, "Echo", "", 0, 0, 0, 0, 0, WindowHandle::None, 0, nullptr, nullptr);
  Log().clear();
  PostMessage(e, WM_USER, 0, 0);
  PumpMessages();
  std::vector<WParam> seen;
  for (const auto& l : MessagesOf(e, WM_USER)) seen.push_back(l.wParam);
  EXPECT_EQ(seen, (std::vector<WParam>{0, 1, 2, 3})) << "messages posted while pumping are handled too";
  EXPECT_EQ(PendingMessageCount(), 0);
}

LResult SelfSendingProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  // Each level adds one to what its inner send returns. The expected 256 therefore ties the cap on
  // nested sends to this count, and changing the cap changes the test.
  if (m == WM_KEYDOWN) return SendMessage(w, WM_KEYDOWN, wp, lp) + 1;
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(MessageTest, RunawaySendingStopsInsteadOfOverflowing) {
  ASSERT_TRUE(RegisterClass({"SelfSend", 0, &SelfSendingProc, nullptr}));
  const auto w = CreateWindowEx(0, "SelfSend", "", 0, 0, 0, 0, 0, WindowHandle::None, 0, nullptr, nullptr);
  EXPECT_EQ(SendMessage(w, WM_KEYDOWN, 'K', 0), 256);
}

LResult SubclassProc(WindowHandle w, uint32_t m, WParam wp, LParam lp);
// This holds the procedure SubclassProc replaced, and SubclassProc chains to it for every message
// other than WM_USER.
WindowProc gPrevious = nullptr;
LResult SubclassProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_USER) return 42;
  return CallWindowProc(gPrevious, w, m, wp, lp);
}

TEST_F(MessageTest, SubclassingChainsToThePreviousProcedure) {
  const auto w = Top(0, 0, 0, 0);
  gPrevious = SetWindowProc(w, &SubclassProc);
  // SetWindowProc returns the procedure it replaced, here the fixture's RecordingProc.
  EXPECT_EQ(gPrevious, &RecordingProc);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 42);
  Log().clear();
  SetWindowText(w, "renamed");
  EXPECT_EQ(GetWindowText(w), "renamed");
  // WM_SETTEXT passes through SubclassProc to RecordingProc, which logs it once and applies the
  // text.
  EXPECT_EQ(MessagesOf(w, WM_SETTEXT).size(), 1u) << "the old procedure still gets the rest";
  EXPECT_EQ(SetWindowProc(w, gPrevious), &SubclassProc);
}

bool CollectWindows(WindowHandle w, void* context) {
  auto* list = static_cast<std::vector<WindowHandle>*>(context);
  // Returning false once two windows are held stops the enumeration.
  list->push_back(w);
  return list->size() < 2;
}

TEST_F(MessageTest, EnumWindowsListsTopLevelWindowsTopmostFirst) {
  // c was created last, so it comes first. The child of a is never listed because only top-level
  // windows are enumerated.
  const auto a = Top(0, 0, 1, 1), b = Top(0, 0, 1, 1);
  Child(a, 0, 0, 1, 1);
  const auto c = Top(0, 0, 1, 1);
  std::vector<WindowHandle> seen;
  EnumWindows(&CollectWindows, &seen);
  EXPECT_EQ(seen, (std::vector<WindowHandle>{c, b})) << "stopped when the callback said so";
  EXPECT_EQ(GetWindowProcessId(a), GetCurrentProcessId());
}

using PaintTest = WindowFixture;

TEST_F(PaintTest, UpdateRegionUnionAndValidation) {
  const auto w = Top(0, 0, 100, 80);
  Rect r;
  ASSERT_TRUE(GetUpdateRect(w, r, false));
  EXPECT_EQ(r, (Rect{0, 0, 100, 80})) << "a new visible window is wholly invalid";
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, r, false));

  const Rect a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(w, &a, false);
  InvalidateRect(w, &b, false);
  ASSERT_TRUE(GetUpdateRect(w, r, false));
  // The update bounds are the union of the invalid rectangles: {10, 10, 20, 20} and {30, 5, 40,
  // 15} give {10, 5, 40, 20}.
  EXPECT_EQ(r, (Rect{10, 5, 40, 20}));
  const Rect inner{12, 12, 14, 14};
  ValidateRect(w, &inner);
  GetUpdateRect(w, r, false);
  EXPECT_EQ(r, (Rect{10, 5, 40, 20})) << "a hole inside keeps the bounds";
  ValidateRect(w, &b);
  GetUpdateRect(w, r, false);
  EXPECT_EQ(r, a) << "validating a whole piece shrinks the bounds";
  const Rect outside{-50, -50, 500, 11};
  ValidateRect(w, &outside);
  GetUpdateRect(w, r, false);
  // Validating everything above y = 11 trims rows 10 off a, leaving {10, 11, 20, 20}.
  EXPECT_EQ(r, (Rect{10, 11, 20, 20}));

  const Rect beyond{90, 70, 300, 300};
  InvalidateRect(w, &beyond, false);
  GetUpdateRect(w, r, false);
  // {90, 70, 300, 300} is clipped to the 100 x 80 client area before joining the bounds.
  EXPECT_EQ(r, (Rect{10, 11, 100, 80})) << "clipped to the client area";

  const PaintContext pc = BeginPaint(w);
  EXPECT_EQ(pc.rect, (Rect{10, 11, 100, 80}));
  EXPECT_EQ(pc.framebuffer, GetWindowFramebuffer(w));
  EndPaint(pc);
  // EndPaint validates the painted region, so nothing stays invalid.
  EXPECT_FALSE(GetUpdateRect(w, r, false));
  EXPECT_TRUE(BeginPaint(w).rect.IsEmpty()) << "painting outside a paint message hands an empty rectangle";
}

int gPaints = 0;
// Each WM_PAINT is counted, and the region is left invalid on purpose.
LResult LazyPainterProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_PAINT) {
    ++gPaints;
    return 0; // never validates
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(PaintTest, PumpPaintsInvalidWindowsOnceAndUpdateWindowAtOnce) {
  const auto w = Top(0, 0, 10, 10);
  Log().clear();
  PumpMessages();
  EXPECT_EQ(MessagesOf(w, WM_PAINT).size(), 1u);
  Rect r;
  // DefWindowProc's paint handling validates, so a second pump finds nothing to paint.
  EXPECT_FALSE(GetUpdateRect(w, r, false)) << "the default paint validates";
  PumpMessages();
  EXPECT_EQ(MessagesOf(w, WM_PAINT).size(), 1u) << "nothing invalid, nothing painted";
  UpdateWindow(w);
  EXPECT_EQ(MessagesOf(w, WM_PAINT).size(), 1u);
  InvalidateRect(w, nullptr, false);
  UpdateWindow(w);
  EXPECT_EQ(MessagesOf(w, WM_PAINT).size(), 2u) << "UpdateWindow paints without pumping";

  ASSERT_TRUE(RegisterClass({"Lazy", 0, &LazyPainterProc, nullptr}));
  CreateWindowEx(0, "Lazy", "", WS_VISIBLE, 0, 0, 5, 5, WindowHandle::None, 0, nullptr, nullptr);
  gPaints = 0;
  PumpMessages();
  EXPECT_EQ(gPaints, 1) << "a window that never validates does not hang the pump";
}

TEST(FramebufferTest, CopyIsClippedToBothImages) {
  Framebuffer fb;
  fb.width = 4;
  fb.height = 3;
  fb.pixels.assign(12, 0);
  std::vector<uint32_t> source(5 * 2);
  for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u + static_cast<uint32_t>(i);
  // The destination is 4 x 3 and the source 5 x 2 with stride 5, so {1, 0, 10, 10} is clipped to x
  // 1 to 3 and y 0 to 1. That copies 3 x 2 = 6 pixels. Destination (3, 1) takes source index 1 * 5
  // + 3 = 8.
  EXPECT_EQ(fb.CopyFrom(source.data(), 5, 2, 5, {1, 0, 10, 10}), 3 * 2);
  EXPECT_EQ(fb.Pixel(0, 0), 0u);
  EXPECT_EQ(fb.Pixel(1, 0), 0xFF000001u);
  EXPECT_EQ(fb.Pixel(3, 1), 0xFF000008u);
  EXPECT_EQ(fb.Pixel(1, 2), 0u) << "below the source";
  // Reading outside the framebuffer gives 0.
  EXPECT_EQ(fb.Pixel(-1, 0), 0u);
  EXPECT_EQ(fb.CopyFrom(nullptr, 5, 2, 5, {0, 0, 1, 1}), 0);
}

using TimerTest = WindowFixture;

TEST_F(TimerTest, DueTimersFireOnceByTheClock) {
  const auto w = Top(0, 0, 0, 0);
  // SetTimer returns the timer id. The interval is counted from the current fake time.
  ASSERT_EQ(SetTimer(w, 2, 20), 2u);
  EXPECT_EQ(GetTimerInterval(w, 2), 20);
  Log().clear();
  FakeNow() += 19;
  EXPECT_EQ(FireDueTimers(), 0);
  FakeNow() += 1;
  EXPECT_EQ(FireDueTimers(), 1);
  auto timers = MessagesOf(w, WM_TIMER);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].wParam, 2u);
  FakeNow() += 200;
  // 200 ms spans ten periods, yet the timer fires once.
  EXPECT_EQ(FireDueTimers(), 1) << "a late timer fires once, not for every missed period";
  EXPECT_EQ(FireDueTimers(), 0);
  EXPECT_TRUE(FireTimer(w, 2));
  EXPECT_EQ(MessagesOf(w, WM_TIMER).size(), 3u);
  FakeNow() += 19;
  // FireTimer fires at once and restarts the period, so 19 ms afterwards nothing is due.
  EXPECT_EQ(FireDueTimers(), 0) << "a fired timer runs from then";

  SetTimer(w, 2, 8);
  EXPECT_EQ(GetTimerInterval(w, 2), 8) << "restarting keeps one timer with the new interval";
  EXPECT_TRUE(KillTimer(w, 2));
  EXPECT_FALSE(KillTimer(w, 2));
  EXPECT_FALSE(FireTimer(w, 2));
  FakeNow() += 1000;
  EXPECT_EQ(FireDueTimers(), 0);
  // A timer on no window returns 0.
  EXPECT_EQ(SetTimer(WindowHandle::None, 2, 8), 0u);
}

using FocusTest = WindowFixture;

TEST_F(FocusTest, FocusAndCaptureChangesAreAnnounced) {
  const auto host = Top(0, 0, 100, 100);
  const auto editor = Child(host, 0, 0, 50, 50);
  const auto box = Child(editor, 0, 0, 10, 10);
  Log().clear();
  EXPECT_EQ(SetFocus(editor), WindowHandle::None);
  // SetFocus returns the previous holder. WM_KILLFOCUS carries the new holder in wParam, and
  // WM_SETFOCUS carries the old one.
  EXPECT_EQ(SetFocus(box), editor);
  ASSERT_EQ(MessagesOf(editor, WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(static_cast<WindowHandle>(MessagesOf(editor, WM_KILLFOCUS)[0].wParam), box);
  ASSERT_EQ(MessagesOf(box, WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(static_cast<WindowHandle>(MessagesOf(box, WM_SETFOCUS)[0].wParam), editor);
  SetFocus(box);
  EXPECT_EQ(MessagesOf(box, WM_SETFOCUS).size(), 1u) << "no news when it already has the focus";
  SetFocus(WindowHandle::None);
  EXPECT_EQ(GetFocus(), WindowHandle::None);
  EXPECT_EQ(MessagesOf(box, WM_KILLFOCUS).size(), 1u);

  SetCapture(editor);
  // Taking the capture sends WM_CAPTURECHANGED to the window losing it, and ReleaseCapture sends
  // it to the current holder.
  SetCapture(host);
  EXPECT_EQ(MessagesOf(editor, WM_CAPTURECHANGED).size(), 1u);
  ReleaseCapture();
  EXPECT_EQ(MessagesOf(host, WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(GetCapture(), WindowHandle::None);
}

using InputTest = WindowFixture;

TEST_F(InputTest, MouseGoesUnderThePointerOrToTheCapture) {
  const auto host = Top(100, 100, 400, 300);
  const auto editor = Child(host, 50, 40, 200, 100);
  PumpMessages();
  Log().clear();
  // The host is at (100, 100), so the editor's client origin is (150, 140) and (160, 150) arrives
  // as (10, 10).
  SimulateMouseMove(160, 150);
  SetKeyDown(VK_SHIFT, true);
  SimulateMouseButton(MouseButton::Left, true);
  // Shift is released before the pump, yet the press still carries MK_SHIFT. The flags are fixed
  // when the press is simulated.
  SetKeyDown(VK_SHIFT, false);
  SetCapture(editor);
  SimulateMouseMove(500, 500);
  SimulateMouseButton(MouseButton::Left, false);
  ReleaseCapture();
  SimulateMouseMove(110, 110);
  PumpMessages();

  std::vector<Logged> got;
  for (const auto& l : Log())
    if (l.message >= WM_MOUSEMOVE && l.message <= WM_MBUTTONDBLCLK) got.push_back(l);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].window, editor);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(XFromLParam(got[0].lParam), 10);
  EXPECT_EQ(YFromLParam(got[0].lParam), 10);
  EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(got[1].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(got[2].window, editor) << "captured: the move outside still reaches the editor";
  // Screen x 500 minus the editor's client origin x 150 gives 350.
  EXPECT_EQ(XFromLParam(got[2].lParam), 350);
  EXPECT_EQ(got[2].wParam, MK_LBUTTON);
  EXPECT_EQ(got[3].message, WM_LBUTTONUP);
  EXPECT_EQ(got[3].wParam, 0u);
  EXPECT_EQ(got[4].window, host);
  EXPECT_EQ(GetCursorPos(), (Point{110, 110}));
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyleTimeAndPlace) {
  ASSERT_TRUE(RegisterClass({"Plain", 0, &RecordingProc, nullptr}));
  const auto dbl = Top(0, 0, 100, 100);
  const auto plain = CreateWindowEx(0, "Plain", "", WS_VISIBLE, 200, 0, 100, 100, WindowHandle::None, 0, nullptr,
                                    nullptr);
  struct Case {
    int x;
    uint64_t laterMs;
    int dx;
    uint32_t second;
  };
  // A second click within 500 ms and up to 2 pixels away is a double click. Waiting 501 ms or
  // moving 3 pixels gives a plain press, and so does a window whose class lacks CS_DBLCLKS.
  const Case cases[] = {
      {10, 100, 0, WM_LBUTTONDBLCLK}, {10, 500, 2, WM_LBUTTONDBLCLK}, {10, 501, 0, WM_LBUTTONDOWN},
      {10, 100, 3, WM_LBUTTONDOWN},   {210, 100, 0, WM_LBUTTONDOWN},
  };
  for (const auto& c : cases) {
    // Ten seconds between cases keeps the last click of one case from pairing with the next.
    FakeNow() += 10000; // forget earlier clicks
    Log().clear();
    SimulateMouseMove(c.x, 10);
    SimulateMouseButton(MouseButton::Left, true);
    SimulateMouseButton(MouseButton::Left, false);
    FakeNow() += c.laterMs;
    SimulateMouseMove(c.x + c.dx, 10);
    SimulateMouseButton(MouseButton::Left, true);
    SimulateMouseButton(MouseButton::Left, false);
    PumpMessages();
    const auto target = c.x < 100 ? dbl : plain;
    std::vector<uint32_t> presses;
    for (const auto& l : Log())
      if (l.window == target && (l.message == WM_LBUTTONDOWN || l.message == WM_LBUTTONDBLCLK))
        presses.push_back(l.message);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], WM_LBUTTONDOWN);
    EXPECT_EQ(presses[1], c.second) << "x " << c.x << " after " << c.laterMs << " ms, moved " << c.dx;
  }
  // A third quick press starts over.
  Log().clear();
  FakeNow() += 10000;
  SimulateMouseMove(10, 10);
  for (int i = 0; i < 3; ++i) {
    SimulateMouseButton(MouseButton::Left, true);
    SimulateMouseButton(MouseButton::Left, false);
  }
  PumpMessages();
  // The presses arrive as down, double click, down: a double click is not extended into a triple.
  EXPECT_EQ(MessagesOf(dbl, WM_LBUTTONDOWN).size(), 2u);
  EXPECT_EQ(MessagesOf(dbl, WM_LBUTTONDBLCLK).size(), 1u);
}

TEST_F(InputTest, WheelCarriesScreenPointAndSignedDelta) {
  const auto host = Top(100, 100, 400, 300);
  const auto editor = Child(host, 50, 40, 200, 100);
  SimulateMouseMove(160, 150);
  SetKeyDown(VK_CONTROL, true);
  Log().clear();
  ASSERT_TRUE(SimulateWheel(-240));
  PumpMessages();
  const auto wheels = MessagesOf(editor, WM_MOUSEWHEEL);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(WheelDeltaFromWParam(wheels[0].wParam), -240);
  EXPECT_EQ(KeyFlagsFromWParam(wheels[0].wParam), MK_CONTROL);
  // Unlike button messages, the wheel position stays in screen coordinates, not the editor's
  // client coordinates.
  EXPECT_EQ(XFromLParam(wheels[0].lParam), 160) << "screen coordinates";
  EXPECT_EQ(YFromLParam(wheels[0].lParam), 150);
  SimulateMouseMove(5000, 5000);
  // With no window under the pointer, the wheel goes nowhere and SimulateWheel reports false.
  EXPECT_FALSE(SimulateWheel(120)) << "nothing under the pointer";
}

TEST_F(InputTest, LeaveIsReportedOnceAfterItWasAskedFor) {
  const auto host = Top(0, 0, 400, 300);
  const auto editor = Child(host, 50, 50, 100, 100);
  const auto inner = Child(editor, 0, 0, 10, 10);
  SimulateMouseMove(100, 100);
  SimulateMouseMove(300, 250);
  PumpMessages();
  EXPECT_TRUE(MessagesOf(editor, WM_MOUSELEAVE).empty()) << "no leave without asking";

  SimulateMouseMove(100, 100);
  ASSERT_TRUE(TrackMouseEvent(TME_LEAVE, editor, HOVER_DEFAULT));
  // A move inside the editor keeps the request alive. Leaving reports once and ends the request,
  // so the second leave below goes unreported.
  SimulateMouseMove(110, 110);
  SimulateMouseMove(300, 250);
  SimulateMouseMove(100, 100);
  SimulateMouseMove(300, 250);
  PumpMessages();
  EXPECT_EQ(MessagesOf(editor, WM_MOUSELEAVE).size(), 1u);

  SimulateMouseMove(100, 100);
  TrackMouseEvent(TME_LEAVE, editor, HOVER_DEFAULT);
  SimulateMouseMove(55, 55);
  PumpMessages();
  EXPECT_EQ(MessagesOf(editor, WM_MOUSELEAVE).size(), 2u) << "moving onto a child window leaves the parent";
  EXPECT_EQ(WindowFromPoint({55, 55}), inner);

  TrackMouseEvent(TME_LEAVE, editor, HOVER_DEFAULT);
  PumpMessages();
  EXPECT_EQ(MessagesOf(editor, WM_MOUSELEAVE).size(), 3u) << "already outside: reported at once";

  SimulateMouseMove(100, 100);
  TrackMouseEvent(TME_LEAVE, editor, HOVER_DEFAULT);
  // Cancelling drops the pending request, so the later move out reports nothing.
  TrackMouseEvent(TME_LEAVE | TME_CANCEL, editor, HOVER_DEFAULT);
  SimulateMouseMove(300, 250);
  PumpMessages();
  EXPECT_EQ(MessagesOf(editor, WM_MOUSELEAVE).size(), 3u) << "cancelled";
}

int16_t gAltInMessage = 0, gAltNow = 0;
// GetKeyState returns the state recorded with the message being handled, while GetAsyncKeyState
// returns the state now.
LResult AltProbeProc(WindowHandle w, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_RBUTTONDOWN) {
    gAltInMessage = GetKeyState(VK_MENU);
    gAltNow = GetAsyncKeyState(VK_MENU);
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(InputTest, KeyStateBelongsToTheMessageAsyncStateToTheMoment) {
  ASSERT_TRUE(RegisterClass({"AltProbe", 0, &AltProbeProc, nullptr}));
  CreateWindowEx(0, "AltProbe", "", WS_VISIBLE, 0, 0, 100, 100, WindowHandle::None, 0, nullptr, nullptr);
  SimulateMouseMove(10, 10);
  SetKeyDown(VK_MENU, true);
  SimulateMouseButton(MouseButton::Right, true);
  SetKeyDown(VK_MENU, false);
  PumpMessages();
  // A negative value means the key was down.
  EXPECT_LT(gAltInMessage, 0) << "Alt was down when the click was posted";
  EXPECT_EQ(gAltNow, 0) << "and is up now";
  EXPECT_EQ(GetKeyState(VK_MENU), 0) << "outside a message: the current state";
}

TEST_F(InputTest, KeysAndCharactersGoToTheFocusWindow) {
  const auto host = Top(0, 0, 100, 100);
  const auto editor = Child(host, 0, 0, 50, 50);
  // With no focus window, SimulateKeyPress has nowhere to send the key and returns false.
  EXPECT_FALSE(SimulateKeyPress('K')) << "no focus, nowhere to go";
  SetFocus(editor);
  Log().clear();
  ASSERT_TRUE(SimulateKeyPress('K'));
  // Each typed character arrives as one WM_CHAR at the focus window, and the editor passes nothing
  // up to the host.
  ASSERT_TRUE(SimulateTyping("a-"));
  PumpMessages();
  ASSERT_EQ(MessagesOf(editor, WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(MessagesOf(editor, WM_KEYDOWN)[0].wParam, static_cast<WParam>('K'));
  ASSERT_EQ(MessagesOf(editor, WM_KEYUP).size(), 1u);
  EXPECT_EQ(MessagesOf(editor, WM_KEYUP)[0].lParam, static_cast<LParam>(0xC0000001u));
  const auto chars = MessagesOf(editor, WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[1].wParam, static_cast<WParam>('-'));
  EXPECT_TRUE(MessagesOf(host, WM_KEYDOWN).empty());
}

TEST_F(InputTest, PointerHidingCounts) {
  EXPECT_FALSE(IsCursorHidden());
  // ShowCursor returns the display count: hiding goes to -1 and hides the pointer, and showing
  // returns to 0.
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_TRUE(IsCursorHidden());
  // Setting the position works while the pointer is hidden.
  SetCursorPos(7, 8);
  EXPECT_EQ(GetCursorPos(), (Point{7, 8}));
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_FALSE(IsCursorHidden());
}

} // namespace
} // namespace ostest
