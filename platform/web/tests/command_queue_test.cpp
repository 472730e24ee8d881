// The drawing queue and WebGraphics, replayed by the fake JavaScript layer:
// what arrives must be exactly what was drawn, in order, on the right
// context, with every string resolvable, however the queue was split.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/tests/fake_js.h"
#include "platform/web/web_graphics.h"

namespace orvalith::web {
namespace {

// Prefixes the number with 't', so label(97) is "t97": each i gives a distinct string, and each
// fillText with one defines a new string.
std::string label(int i) {
  std::string text = std::to_string(i);
  text.insert(0, 1, 't');
  return text;
}

class CommandQueueTest : public ::testing::Test {
 protected:
  // The fake JavaScript layer is shared, so its counts and records are cleared before each test.
  void SetUp() override { fake::js().reset(); }
  fake::Js& js = fake::js();
};

TEST_F(CommandQueueTest, ReplaysCallsInOrderOnTheirOwnContexts) {
  WebGraphics g;
  // Its CreateImage is queued first; the replay below shows this first image gets id 1.
  const ImageId img = g.createImage(32, 16);
  g.context(DISPLAY).fillRect(1, 2, 3, 4);
  g.context(img).arc(5, 6, 7, 0.5, 1.5, true);
  g.context(img).fill();
  g.context(DISPLAY).ellipse(1, 2, 3, 4, 5, 6, 7, false);
  EXPECT_EQ(js.flushes, 0) << "nothing may cross before the frame ends";
  // endFrame hands the whole queue to JavaScript in a single flush.
  g.endFrame();

  ASSERT_EQ(js.flushes, 1);
  // Selects are not records of their own; the context they chose shows as each record's image.
  ASSERT_EQ(js.replayed.size(), 5u);
  EXPECT_EQ(js.replayed[0].op, Op::CreateImage);
  EXPECT_EQ(js.replayed[0].args, (std::vector<double>{1, 32, 16}));
  EXPECT_EQ(js.replayed[1].op, Op::FillRect);
  EXPECT_EQ(js.replayed[1].image, DISPLAY);
  EXPECT_EQ(js.replayed[1].args, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(js.replayed[2].op, Op::Arc);
  EXPECT_EQ(js.replayed[2].image, img);
  // The anticlockwise flag arrives as 1, since every operand is sent as a double.
  EXPECT_EQ(js.replayed[2].args, (std::vector<double>{5, 6, 7, 0.5, 1.5, 1}));
  EXPECT_EQ(js.replayed[3].image, img);
  EXPECT_EQ(js.replayed[4].op, Op::Ellipse);
  EXPECT_EQ(js.replayed[4].image, DISPLAY);
  EXPECT_EQ(js.replayed[4].args, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST_F(CommandQueueTest, SendsEachStringOnceAndResolvesItEveryTime) {
  WebGraphics g;
  Canvas2D& c = g.context(DISPLAY);
  for (int frame = 0; frame < 3; ++frame) {
    c.setFillColor("#141a2b");
    c.setFont("bold 12px sans-serif");
    c.fillText("12", 0, 0);
    c.fillText("\xc3\xa9", 0, 0);
    c.setStrokeColor("#141a2b");
    g.endFrame();
  }
  // Four distinct texts: the colour, the font and the two drawn texts. The stroke colour reuses
  // the fill colour's id.
  EXPECT_EQ(js.definitions, 4);
  // Later frames only draw the texts: the colours and font are in force.
  ASSERT_EQ(js.replayed.size(), 9u);
  EXPECT_EQ(js.replayed[0].text, "#141a2b");
  EXPECT_EQ(js.replayed[1].text, "bold 12px sans-serif");
  EXPECT_EQ(js.replayed[4].text, "#141a2b");
  for (int frame = 0; frame < 3; ++frame) {
    // Frame 0 starts at 2, frame 1 at 3 + 2 = 5 and frame 2 at 3 + 4 = 7.
    const auto* r = &js.replayed[frame == 0 ? 2 : 3 + static_cast<std::size_t>(frame) * 2];
    EXPECT_EQ(r[0].text, "12");
    EXPECT_EQ(r[1].text, "\xc3\xa9");
  }
}

TEST_F(CommandQueueTest, AFullQueueFlushesEarlyWithoutLosingOrReordering) {
  WebGraphics g;
  const ImageId img = g.createImage(8, 8);
  // Enough for several flushes, alternating contexts and defining a new
  // string now and then, so definitions land right at flush boundaries too.
  const int calls = CommandBuffer::CAPACITY;
  for (int i = 0; i < calls; ++i) {
    Canvas2D& c = g.context(i % 3 == 0 ? img : DISPLAY);
    if (i % 97 == 0) {
      // fillText's operands are the text id, x and y, so x is args[1]; for fillRect it is args[0].
      c.fillText(label(i), i, 0);
    } else {
      c.fillRect(i, 0, 1, 1);
    }
  }
  g.endFrame();
  EXPECT_GT(js.flushes, 1);
  // The extra record is the CreateImage at index 0.
  ASSERT_EQ(js.replayed.size(), static_cast<std::size_t>(calls) + 1);
  for (int i = 0; i < calls; ++i) {
    const auto& r = js.replayed[static_cast<std::size_t>(i) + 1];
    ASSERT_EQ(r.args[i % 97 == 0 ? 1 : 0], i) << "command " << i << " out of order";
    ASSERT_EQ(r.image, i % 3 == 0 ? img : DISPLAY) << "command " << i << " on the wrong context";
    if (i % 97 == 0) {
      ASSERT_EQ(r.text, label(i));
    }
  }
}

TEST_F(CommandQueueTest, ForgetsAnOverfullStringTableAndDefinesStringsAgain) {
  WebGraphics g;
  Canvas2D& c = g.context(DISPLAY);
  c.setFillColor("#ffffff");
  // With the colour this makes STRING_LIMIT + 1 strings, just over the limit.
  for (std::size_t i = 0; i < CommandBuffer::STRING_LIMIT; ++i) c.fillText(std::to_string(i), 0, 0);
  EXPECT_GT(g.queue().stringCount(), CommandBuffer::STRING_LIMIT);
  g.endFrame();
  EXPECT_EQ(js.replayed.back().op, Op::ForgetStrings);
  EXPECT_EQ(g.queue().stringCount(), 0u);

  // The context has forgotten its ids, so the colour is sent and defined again although it is
  // unchanged.
  c.setFillColor("#ffffff");
  c.fillText("7", 0, 0);
  g.endFrame();
  EXPECT_EQ(js.replayed[js.replayed.size() - 2].text, "#ffffff");
  EXPECT_EQ(js.replayed.back().text, "7");
}

// Gradients made after endStartup take the same ids again each frame; the start-up gradient keeps
// its own.
TEST_F(CommandQueueTest, GradientsOfAFrameAreReusedButStartUpGradientsStay) {
  WebGraphics g;
  const GradientId kept = g.createLinearGradient(0, 0, 1, 0);
  g.addColorStop(kept, 0, "#000000");
  g.endStartup();
  GradientId first = 0;
  for (int frame = 0; frame < 3; ++frame) {
    const GradientId g1 = g.createRadialGradient(0, 0, 1, 0, 0, 2);
    const GradientId g2 = g.createLinearGradient(0, 0, 0, 1);
    if (frame == 0) first = g1;
    EXPECT_EQ(g1, first);
    EXPECT_EQ(g2, first + 1);
    EXPECT_NE(g1, kept);
    g.endFrame();
  }
  // Record 0 is the start-up gradient's creation; its colour stop follows.
  EXPECT_EQ(js.replayed[1].op, Op::ColorStop);
  EXPECT_EQ(js.replayed[1].args[0], kept);
  EXPECT_EQ(js.replayed[1].text, "#000000");
}

TEST_F(CommandQueueTest, DataUrlReplaysPendingDrawingFirst) {
  WebGraphics g;
  const ImageId img = g.createImage(4, 4);
  g.context(img).fillRect(0, 0, 4, 4);
  // toDataUrl flushes first so the PNG includes the fillRect, then takes exactly the byte length
  // data_url returned.
  EXPECT_EQ(g.toDataUrl(img), js.dataUrl);
  EXPECT_EQ(js.calls, (std::vector<std::string>{"flush", "data_url 1",
                                                 "take " + std::to_string(js.dataUrl.size())}));
  EXPECT_EQ(js.ops(), (std::vector<Op>{Op::CreateImage, Op::FillRect}));
}

}  // namespace
}  // namespace orvalith::web
