// Windows and the clipboard through the posix seam, answered by the
// stand-in's window system.
#include "gui.h"
#include "platform.h"
#include "window_system.h"

#include <gtest/gtest.h>

#include <string>

extern "C" platform::WindowSystem *fmhost_window_system();

namespace gui = platform::gui;

namespace {

// Each case makes a window with its title and reads the title back. 300 units come back as 255,
// exactly 255 are kept whole, the embedded NUL ends the title after 8 units, and an empty title
// stays empty.
TEST(WindowSeam, TitlesAreCutAt255UnitsAndAtTheirFirstNul) {
  platform::WindowSystem &system = *fmhost_window_system();
  struct Case {
    std::u16string title;
    std::u16string expected;
  } cases[] = {
      {std::u16string(300, u'x'), std::u16string(255, u'x')},
      {std::u16string(255, u'y'), std::u16string(255, u'y')},
      {std::u16string(u"Invoices\0hidden", 15), u"Invoices"},
      {u"", u""},
  };
  for (const Case &c : cases) {
    // The false argument makes a top-level window, the same flag that makes the child window true
    // in the next test.
    gui::WindowRef window = system.createWindow(c.title, gui::currentThreadId(), false);
    EXPECT_EQ(c.expected, gui::windowTitle(window));
  }
  EXPECT_EQ(u"", gui::windowTitle(0x7fff0)); // not a window
}

TEST(WindowSeam, WindowsAnswerFromTheStandInsModel) {
  platform::WindowSystem &system = *fmhost_window_system();
  // The owner thread given here is the value windowThreadId reports later.
  gui::WindowRef main = system.createWindow(u"Main", 4242, false);
  gui::WindowRef child = system.createWindow(u"Child", 4243, true);
  EXPECT_TRUE(gui::setForegroundWindow(main));
  EXPECT_EQ(main, platform::foregroundWindow());
  // enableWindow goes through the seam, and its effect is checked on the window system directly.
  gui::enableWindow(main, false);
  EXPECT_FALSE(system.isWindowEnabled(main));
  gui::enableWindow(main, true);
  EXPECT_TRUE(system.isWindowEnabled(main));
  EXPECT_EQ(4242u, gui::windowThreadId(main));
  EXPECT_FALSE(gui::isChildWindow(main));
  EXPECT_TRUE(gui::isChildWindow(child));

  uint32_t error = 0;
  EXPECT_TRUE(gui::setWindowParent(child, main, error));
  EXPECT_EQ(main, gui::parentWindow(child));
  // Reparenting an unknown window fails and stores a nonzero code in the error out parameter.
  EXPECT_FALSE(gui::setWindowParent(0x7fff0, main, error));
  EXPECT_NE(0u, error);
  // A failed foreground change leaves the previous foreground window in place.
  EXPECT_FALSE(gui::setForegroundWindow(0x7fff0));
  EXPECT_EQ(main, platform::foregroundWindow());
}

TEST(WindowSeam, ClipboardKeepsOtherFormatsUnlessEmptiedAndReturnsWholeBlocks) {
  // Registering a format name gives a nonzero id, and the same name in another case gives the same
  // id.
  uint32_t layout = gui::registerClipboardFormat("Mac-XML2");
  ASSERT_NE(0u, layout);
  EXPECT_EQ(layout, gui::registerClipboardFormat("mac-xml2")); // names ignore case
  const uint8_t text[] = {'a', 'b', 'c'};
  const uint8_t xml[] = {'<', 'L', '/', '>', 0, 1, 2, 3, 4};

  // When the last argument is true, the clipboard is emptied before the write. The second write
  // passes false, so format 1 stays.
  ASSERT_EQ(gui::ClipboardWrite::kDone, gui::setClipboardData(1, text, sizeof text, true));
  ASSERT_EQ(gui::ClipboardWrite::kDone, gui::setClipboardData(layout, xml, sizeof xml, false));
  EXPECT_EQ((std::vector<uint32_t>{1, layout}), gui::clipboardFormats());

  // A block is as long as the heap made it: the writer's bytes, then zeros.
  std::vector<uint8_t> block = gui::clipboardData(layout).value();
  // Nine bytes were written, but the block comes back 16 long, with zeros after the data.
  ASSERT_EQ(16u, block.size());
  EXPECT_EQ(std::vector<uint8_t>(xml, xml + sizeof xml), std::vector<uint8_t>(block.begin(), block.begin() + 9));
  EXPECT_EQ(std::vector<uint8_t>(7, 0), std::vector<uint8_t>(block.begin() + 9, block.end()));

  // This write empties the clipboard first, so format 1 is gone and reading it answers no value.
  ASSERT_EQ(gui::ClipboardWrite::kDone, gui::setClipboardData(layout, text, sizeof text, true));
  EXPECT_EQ((std::vector<uint32_t>{layout}), gui::clipboardFormats());
  EXPECT_FALSE(gui::clipboardData(1).has_value());
}

} // namespace
