// GUI tasks and the clipboard through the test plug-in, with the stand-in's
// window (FileMaker's "Invoices") and clipboard. Tests that show a dialog need
// a display: ctest runs them again under xvfb-run (GuiOnDisplay.*).
#include "e2e_support.h"

#include "gui/fm_windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace e2e;

namespace {

bool hasDisplay() {
  const char *display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

class GuiTasks : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  PluginRun run{testPlugin()};
};

TEST_F(GuiTasks, ModalDialogKeepsFileMakersWindowDisabledWhileFileMakerKeepsWorking) {
  if (!hasDisplay()) {
    GTEST_SKIP() << "needs a display; runs under xvfb-run as GuiOnDisplay.ModalDialog";
  }
  auto &windows = fmhost::windowSystem();
  intptr_t main = fmhost::mainWindow();
  // Work FileMaker's thread handles while the plug-in's loop runs: it sees
  // its window disabled and calls the plug-in again.
  bool enabledDuringDialog = true;
  std::string reentrantAnswer;
  fmhost::postToFileMakerThread([&] {
    enabledDuringDialog = windows.isWindowEnabled(main);
    reentrantAnswer = run.text("PlinthTestEcho(\"while the dialog is open\")");
  });
  FMError error = -99;
  std::string ranOn = run.text("PlinthTestGuiModalDialog(1500)", &error);
  EXPECT_EQ(0, error);
  EXPECT_EQ(0u, ranOn.find("AWT-EventQueue")) << ranOn;
  EXPECT_FALSE(enabledDuringDialog);
  EXPECT_EQ("while the dialog is open", reentrantAnswer);
  EXPECT_TRUE(windows.isWindowEnabled(main));
  EXPECT_EQ(main, windows.foregroundWindow());
  // Only Windows can wrap FileMaker's window in a frame; here the log says so once.
  EXPECT_EQ(1, countOf(run.log(), "INFO: No embedded frame for FileMaker's window "));
  EXPECT_EQ(1, countOf(run.log(), "INFO: Initialized AWT successfully from "));
}

TEST_F(GuiTasks, FailingGuiFunctionReenablesTheWindowAndAnswersTheFailureValue) {
  auto &windows = fmhost::windowSystem();
  intptr_t main = fmhost::mainWindow();
  // The first call fixes the window GUI tasks belong to: FileMaker's, in front then.
  EXPECT_EQ("x", run.text("PlinthTestEcho(\"x\")"));
  intptr_t other = windows.createWindow(u"Other", fmhost::fileMakerThreadId(), false);
  windows.setForegroundWindow(other);
  FMError error = -99;
  EXPECT_EQ("ERROR", run.text("PlinthTestGuiFailure", &error));
  EXPECT_EQ(0, error);
  EXPECT_EQ("The dialog could not be shown", run.text("PlinthTestLastError"));
  EXPECT_TRUE(windows.isWindowEnabled(main));
  if (hasDisplay()) {
    // The task ran as a GUI task: FileMaker's window came back to the front.
    EXPECT_EQ(main, windows.foregroundWindow());
  } else {
    // Headless: the task ran on FileMaker's thread and left the windows alone.
    EXPECT_EQ(other, windows.foregroundWindow());
    EXPECT_TRUE(contains(run.log(), "INFO: Headless VM: GUI function PlinthTestGuiFailure runs on FileMaker's "
                                    "thread without an event loop"));
  }
}

TEST_F(GuiTasks, FileMakerObjectsOnTheClipboard) {
  auto &windows = fmhost::windowSystem();
  // As FileMaker 19 puts script steps there: its format, a length prefix, the XML.
  std::string xml = "<fmxmlsnippet type=\"FMObjectList\"><Step id=\"89\" name=\"Comment\"/></fmxmlsnippet>";
  std::vector<uint8_t> block = {static_cast<uint8_t>(xml.size()), 0, 0, 0};
  block.insert(block.end(), xml.begin(), xml.end());
  windows.setClipboardData(windows.registerClipboardFormat("Mac-XMSS"), block, true);
  EXPECT_EQ("scriptStep: " + xml, run.text("PlinthTestClipboardObject"));

  EXPECT_EQ("1", run.text("PlinthTestClipboardPut(\"field\" ; \"<fmxmlsnippet><Field/></fmxmlsnippet>\")"));
  uint32_t field = windows.registerClipboardFormat("Mac-XMFD");
  EXPECT_EQ((std::vector<uint32_t>{field, 2}), windows.clipboardFormats());
  EXPECT_EQ("field: <fmxmlsnippet><Field/></fmxmlsnippet>", run.text("PlinthTestClipboardObject"));

  windows.setClipboardData(2, {}, true); // no format FileMaker objects use
  FMError error = -99;
  EXPECT_EQ("ERROR", run.text("PlinthTestClipboardObject", &error));
  EXPECT_EQ(0, error);
}

} // namespace
