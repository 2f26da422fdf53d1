// The main window through the Qt backend: its menu bar, the painted
// surface, the scroll bar, its size and its keys.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <csignal>
#include <set>

#include "platform/ui/qt/mainview.h"
#include "tests/qt/qtfixture.h"

namespace qt_testing {
namespace {

// What the test's window procedure draws when it paints.
std::vector<std::function<void(ui::HDC)>> painting;
// The wParam of every WM_ACTIVATE it heard.
std::vector<ui::WPARAM> activations;

// Adds two items to the system menu at creation, records every WM_ACTIVATE, paints with whatever
// the test put in painting, and leaves everything else to the default handling.
ui::LRESULT testProcedure(ui::HWND hwnd, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_CREATE) {
    const ui::HMENU system = ui::GetSystemMenu(hwnd, false);
    // ShowsCaptionAndMenus expects only the two strings under &Help, so the separator does not
    // appear there as an action.
    ui::AppendMenu(system, ui::MF_SEPARATOR, 0, "");
    ui::AppendMenu(system, ui::MF_STRING, 100, "A&bout Vantory...");
    ui::AppendMenu(system, ui::MF_STRING, 102, "&New Features...");
    return 0;
  }
  // There is no return here: activation still goes on to the default handling below.
  if (message == ui::WM_ACTIVATE) activations.push_back(wParam);
  if (message == ui::WM_PAINT) {
    ui::PAINTSTRUCT paint;
    const ui::HDC dc = ui::BeginPaint(hwnd, &paint);
    for (const auto& draw : painting) draw(dc);
    ui::EndPaint(hwnd, &paint);
    return 0;
  }
  return ui::DefWindowProc(hwnd, message, wParam, lParam);
}

// A plain item with no submenu. Flags default to an ordinary string item.
ui::MenuItemTemplate item(std::string text, int id, unsigned flags = ui::MF_STRING) {
  return ui::MenuItemTemplate{std::move(text), id, flags, {}};
}

class MainWindowTest : public QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    // Both are namespace-level globals, so they are cleared, or one test's drawing and activations
    // would carry into the next.
    painting.clear();
    activations.clear();
    // One popup holds a checked item, a separator, a grayed item and Exit; two top-level items
    // follow, the last right-justified. The tests below check each of these states.
    ui::RegisterMenuTemplate(
        {"TestMenu",
         {ui::MenuItemTemplate{"&Maintenance",
                               0,
                               ui::MF_POPUP,
                               {item("Categories Optional", 384, ui::MF_CHECKED), item("", 0, ui::MF_SEPARATOR),
                                item("Start New &Year", 200, ui::MF_GRAYED), item("E&xit", 299)}},
          item("&Direct", 250), item("F1=Help", 400, ui::MF_RIGHTJUSTIFY)}});
    ui::RegisterClass(ui::WNDCLASS{"Test", testProcedure, ""});
    main_ = ui::CreateWindow("Test", "Vantory - Test", ui::WS_OVERLAPPEDWINDOW | ui::WS_VSCROLL, 30, 30, 500, 400, 0,
                             ui::LoadMenu(0, "TestMenu"), 0);
    ui::ShowWindow(main_, ui::SW_SHOWNORMAL);
    // Settling first lets Qt show the window and process its events before the widgets are looked
    // up.
    settle();
    view_ = widgetFor<ui::qt::MainView>(main_);
    client_ = widgetFor<ui::qt::ClientArea>(main_);
  }

  // Searches every action under the view, corner menu bar included, by text with its ampersand. It
  // returns the first match or nullptr.
  QAction* action(const QString& text) {
    for (QAction* a : view_->findChildren<QAction*>()) {
      if (a->text() == text) return a;
    }
    return nullptr;
  }

  ui::HWND main_ = 0;
  ui::qt::MainView* view_ = nullptr;
  ui::qt::ClientArea* client_ = nullptr;
};

TEST_F(MainWindowTest, ShowsCaptionAndMenus) {
  ASSERT_NE(view_, nullptr);
  EXPECT_TRUE(view_->isVisible());
  EXPECT_EQ(view_->windowTitle(), "Vantory - Test");

  // The corner widget is also a QMenuBar but is no direct child of the view, so direct children
  // only yields the main bar.
  auto* bar = view_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  QStringList left;
  for (QAction* a : bar->actions()) left << a->text();
  EXPECT_EQ(left, (QStringList{"&Maintenance", "&Direct"}));

  // The right end: the right-justified item, then the system menu's items
  // under Help.
  auto* right = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(right, nullptr);
  QStringList ends;
  for (QAction* a : right->actions()) ends << a->text();
  EXPECT_EQ(ends, (QStringList{"F1=Help", "&Help"}));
  QStringList system;
  // The last action on the right is &Help, whose menu holds the system menu's items.
  for (QAction* a : right->actions().back()->menu()->actions()) system << a->text();
  EXPECT_EQ(system, (QStringList{"A&bout Vantory...", "&New Features..."}));

  EXPECT_TRUE(action("Categories Optional")->isChecked());
  EXPECT_FALSE(action("Start New &Year")->isEnabled());
}

TEST_F(MainWindowTest, ChoosingAnItemSendsItsCommand) {
  struct Case {
    QString text;
    ui::UINT message;
    ui::WPARAM wParam;
  };
  // Each case pairs an item with the message and wParam it should produce. The system menu's item
  // arrives as WM_SYSCOMMAND, the others as WM_COMMAND.
  for (const Case& c : {Case{"E&xit", ui::WM_COMMAND, 299}, Case{"&Direct", ui::WM_COMMAND, 250},
                        Case{"F1=Help", ui::WM_COMMAND, 400}, Case{"A&bout Vantory...", ui::WM_SYSCOMMAND, 100}}) {
    QAction* chosen = action(c.text);
    ASSERT_NE(chosen, nullptr) << c.text.toStdString();
    chosen->trigger();
    bool seen = false;
    // settle returns what it dispatched. One matching message anywhere in it is enough.
    for (const ui::MSG& msg : settle()) seen = seen || (msg.message == c.message && msg.wParam == c.wParam);
    EXPECT_TRUE(seen) << c.text.toStdString();
  }
}

TEST_F(MainWindowTest, ACheckMarkIsTheProgramsToChange) {
  QAction* option = action("Categories Optional");
  option->trigger();
  settle();
  // The procedure ignored the command: the mark stays.
  EXPECT_TRUE(option->isChecked());

  // Changes made through the model reach the existing QAction objects.
  ui::CheckMenuItem(ui::GetMenu(main_), 384, ui::MF_UNCHECKED);
  ui::EnableMenuItem(ui::GetMenu(main_), 200, ui::MF_ENABLED);
  settle();
  // Changed in place: the same action, so an open menu stays open.
  EXPECT_EQ(action("Categories Optional"), option);
  EXPECT_FALSE(option->isChecked());
  EXPECT_TRUE(action("Start New &Year")->isEnabled());
}

TEST_F(MainWindowTest, PaintsTheSurface) {
  painting = {
      [](ui::HDC dc) {
        const ui::RECT red{10, 10, 60, 40};
        // Each lambda runs inside the test procedure's BeginPaint/EndPaint, in list order.
        ui::FillRect(dc, &red, ui::CreateSolidBrush(ui::RGB(255, 0, 0)));
      },
      [](ui::HDC dc) {
        const ui::RECT frame{100, 10, 140, 40};
        ui::FrameRect(dc, &frame, ui::GetStockBrush(ui::BLACK_BRUSH));
      },
      [](ui::HDC dc) {
        ui::SetBkColor(dc, ui::RGB(255, 255, 0));
        ui::SetBkMode(dc, ui::OPAQUE);
        ui::TextOut(dc, 10, 60, "Balance:");
      },
      [](ui::HDC dc) {
        // A listing's lines each in the colour set before it.
        ui::SetBkMode(dc, ui::TRANSPARENT);
        ui::SelectFont(dc, ui::CreateFont(-30, 0, 700, false, ""));
        ui::SetTextColor(dc, ui::RGB(255, 0, 0));
        ui::TextOut(dc, 200, 10, "HHHH");
        ui::SetTextColor(dc, ui::RGB(0, 0, 255));
        ui::TextOut(dc, 200, 50, "HHHH");
        ui::MoveTo(dc, 10, 120);
        ui::LineTo(dc, 300, 120);
      },
  };
  // Invalidating the whole client area queues a WM_PAINT, which settle dispatches.
  ui::InvalidateRect(main_, nullptr, true);
  settle();
  const QImage image = client_->grab().toImage();
  struct Probe {
    const char* what;
    int x;
    int y;
    QColor colour;
  };
  // The frame spans 100 to 140 and is found black at 139, so its right edge is drawn one pixel
  // inside the rectangle's right bound.
  for (const Probe& p : {Probe{"inside the fill", 30, 25, QColor(255, 0, 0)},
                         Probe{"window colour around it", 80, 25, QColor(255, 255, 255)},
                         Probe{"the frame's edge", 100, 20, QColor(0, 0, 0)},
                         Probe{"the frame's right edge", 139, 20, QColor(0, 0, 0)},
                         Probe{"inside the frame", 120, 25, QColor(255, 255, 255)},
                         Probe{"behind an opaque text", 11, 61, QColor(255, 255, 0)}}) {
    EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.what;
  }
  // The line at y = 120 is one pixel high: black at 120, white at 121.
  for (const Probe& p : {Probe{"on the line", 150, 120, QColor(0, 0, 0)},
                         Probe{"below the line", 150, 121, QColor(255, 255, 255)}}) {
    EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.what;
  }
  // Only the colour each text was drawn in shows in its box, apart from
  // the window's white and the blends between.
  const auto inks = [&image](int top) {
    std::set<QRgb> seen;
    for (int y = top; y < top + 35; ++y) {
      for (int x = 200; x < 320; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 40 || c.green() < 40 || c.blue() < 40) seen.insert(c.rgb() & 0xFFFFFF);
      }
    }
    return seen;
  };
  EXPECT_EQ(inks(10), std::set<QRgb>{0xFF0000}) << "red";
  EXPECT_EQ(inks(50), std::set<QRgb>{0x0000FF}) << "blue";
}

TEST_F(MainWindowTest, TheModelLearnsTheRealClientSize) {
  view_->resize(620, 450);
  const auto seen = settle();
  // The model's client size must equal the Qt widget's real size after the resize.
  EXPECT_EQ(ui::FindWindow(main_)->client.cx, client_->width());
  EXPECT_EQ(ui::FindWindow(main_)->client.cy, client_->height());
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const ui::MSG& m) { return m.message == ui::WM_SIZE; }));
  // The size stays the user's: the model's answer does not move it back.
  EXPECT_EQ(view_->width(), 620);
}

TEST_F(MainWindowTest, ScrollBarMirrorsTheModel) {
  auto* bar = view_->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  // Without a scroll range the bar stays hidden.
  EXPECT_FALSE(bar->isVisible());  // no range yet
  ui::SetScrollRange(main_, ui::SB_VERT, 0, 40, false);
  ui::SetScrollPos(main_, ui::SB_VERT, 7, true);
  settle();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 7);

  struct Case {
    QAbstractSlider::SliderAction action;
    ui::WPARAM code;
  };
  // Each slider action must give exactly one WM_VSCROLL with the matching code in the low word of
  // wParam.
  for (const Case& c : {Case{QAbstractSlider::SliderSingleStepAdd, ui::SB_LINEDOWN},
                        Case{QAbstractSlider::SliderSingleStepSub, ui::SB_LINEUP},
                        Case{QAbstractSlider::SliderPageStepAdd, ui::SB_PAGEDOWN},
                        Case{QAbstractSlider::SliderPageStepSub, ui::SB_PAGEUP},
                        Case{QAbstractSlider::SliderToMinimum, ui::SB_TOP},
                        Case{QAbstractSlider::SliderToMaximum, ui::SB_BOTTOM}}) {
    bar->triggerAction(c.action);
    std::vector<ui::WPARAM> codes;
    for (const ui::MSG& msg : settle()) {
      if (msg.message == ui::WM_VSCROLL) codes.push_back(ui::LOWORD(msg.wParam));
    }
    EXPECT_EQ(codes, std::vector<ui::WPARAM>{c.code}) << c.action;
    // The procedure did not scroll, so neither does the thumb.
    EXPECT_EQ(bar->value(), 7) << c.action;
  }

  // Dragging the thumb tracks, and letting it go gives the position.
  bar->setSliderDown(true);
  bar->setSliderPosition(23);
  bar->setSliderDown(false);
  std::vector<std::pair<ui::WPARAM, ui::UINT>> moves;
  for (const ui::MSG& msg : settle()) {
    if (msg.message != ui::WM_VSCROLL) continue;
    // The position arrives in both the high word of wParam and the low word of lParam. The
    // expectation below checks that they agree.
    moves.emplace_back(ui::LOWORD(msg.wParam), ui::LOWORD(static_cast<ui::WPARAM>(msg.lParam)));
    EXPECT_EQ(ui::HIWORD(msg.wParam), ui::LOWORD(static_cast<ui::WPARAM>(msg.lParam)));
  }
  EXPECT_EQ(moves, (std::vector<std::pair<ui::WPARAM, ui::UINT>>{{ui::SB_THUMBTRACK, 23}, {ui::SB_THUMBPOSITION, 23}}));
  // After the drag the bar goes back to the model's 7, and only moves to 23 once the program sets
  // that position.
  EXPECT_EQ(bar->value(), 7) << "back where the model has it";
  ui::SetScrollPos(main_, ui::SB_VERT, 23, true);
  settle();
  EXPECT_EQ(bar->value(), 23);

  // A range of 0 to 0 hides the bar again.
  ui::SetScrollRange(main_, ui::SB_VERT, 0, 0, true);
  settle();
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainWindowTest, AClickThatActivatesTheWindowSaysSo) {
  registerDialog("Other", {control(ui::ControlKind::PushButton, 1, "OK", 4, 4, 60, 20)});
  // The dialog has main_ as its parent and becomes the active window once settled.
  const ui::HWND other = ui::CreateDialog(0, "Other", main_, recordingProcedure);
  settle();
  ASSERT_EQ(ui::GetActiveWindow(), other);
  activations.clear();

  QTest::mouseClick(client_, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  settle();
  EXPECT_EQ(ui::GetActiveWindow(), main_);
  // A click on the inactive main window makes it active and reports WA_CLICKACTIVE, once.
  EXPECT_EQ(activations, std::vector<ui::WPARAM>{ui::WA_CLICKACTIVE});

  QTest::mouseClick(client_, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  settle();
  EXPECT_EQ(activations.size(), 1u) << "a click on the active window activates nothing";
}

TEST_F(MainWindowTest, PagingKeysOfTheClientArea) {
  // Focus has to be in the main window for the client area's keys to be reported as WM_KEYDOWN.
  ui::SetFocus(main_);
  settle();
  struct Case {
    Qt::Key key;
    ui::WPARAM code;
  };
  // Each Qt key must give one WM_KEYDOWN whose wParam is the matching virtual-key code.
  for (const Case& c : {Case{Qt::Key_PageUp, ui::VK_PRIOR}, Case{Qt::Key_PageDown, ui::VK_NEXT},
                        Case{Qt::Key_Home, ui::VK_HOME}, Case{Qt::Key_End, ui::VK_END}, Case{Qt::Key_Up, ui::VK_UP},
                        Case{Qt::Key_Down, ui::VK_DOWN}, Case{Qt::Key_F1, ui::VK_F1}}) {
    QTest::keyClick(client_, c.key);
    std::vector<ui::WPARAM> keys;
    for (const ui::MSG& msg : settle()) {
      if (msg.message == ui::WM_KEYDOWN) keys.push_back(msg.wParam);
    }
    EXPECT_EQ(keys, std::vector<ui::WPARAM>{c.code}) << c.key;
  }
}

TEST_F(MainWindowTest, ADisabledWindowTakesNoInput) {
  ui::SetFocus(main_);
  // While disabled in the model, the window gets no key message from the page-down press.
  ui::EnableWindow(main_, false);
  settle();
  QTest::keyClick(client_, Qt::Key_PageDown);
  for (const ui::MSG& msg : settle()) EXPECT_NE(msg.message, ui::WM_KEYDOWN);
  // It still looks as it did: nothing is greyed.
  EXPECT_TRUE(view_->isEnabled());
}

TEST_F(MainWindowTest, TheCloseBoxAsksTheProgram) {
  // Closing the view goes through the program as WM_CLOSE rather than closing the widget directly.
  view_->close();
  const auto seen = settle();
  // The default handling destroys the window, and the view goes with it.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const ui::MSG& m) { return m.message == ui::WM_CLOSE; }));
  EXPECT_FALSE(ui::IsWindow(main_));
}

TEST_F(MainWindowTest, AnEndingSignalAsksTheProgramToClose) {
  ASSERT_EQ(std::raise(SIGTERM), 0);  // the process lives on: the backend catches it
  const auto seen = settle();
  // The signal must turn into a WM_CLOSE for the main window, not a bare exit.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [this](const ui::MSG& m) { return m.hwnd == main_ && m.message == ui::WM_CLOSE; }));
}

}  // namespace
}  // namespace qt_testing
