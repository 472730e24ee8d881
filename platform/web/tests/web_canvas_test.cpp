// The web context's state bookkeeping, replayed by the fake JavaScript
// layer: settings already in force are not sent again, translate and scale
// reach the browser as the one matrix the canvas would compose itself, and
// save and restore send only what differs, unless the context cannot be
// followed, when the calls go as made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/tests/fake_js.h"
#include "platform/web/web_graphics.h"

namespace orvalith::web {
namespace {

class WebCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::js().reset(); }

  // The ops replayed since the last call, flushing what is queued.
  std::vector<Op> sent() {
    g.flush();
    std::vector<Op> out;
    for (std::size_t i = seen_; i < js.replayed.size(); ++i) out.push_back(js.replayed[i].op);
    seen_ = js.replayed.size();
    return out;
  }
  const fake::Replayed& last(Op op) const {
    for (auto it = js.replayed.rbegin(); it != js.replayed.rend(); ++it) {
      if (it->op == op) return *it;
    }
    throw std::runtime_error("not replayed");
  }

  fake::Js& js = fake::js();
  WebGraphics g;
  Canvas2D& c = g.context(DISPLAY);

 private:
  std::size_t seen_ = 0;
};

TEST_F(WebCanvasTest, SettingsInForceAreNotSentAgainAndOnesTheCanvasIgnoresNever) {
  struct Case {
    const char* name;
    void (*set)(Canvas2D&, int);  // the setting's n-th value, n = 0 or 1
    bool ignored;                 // the canvas would ignore both values
  };
  const Case cases[] = {
      {"alpha", [](Canvas2D& x, int n) { x.setGlobalAlpha(n ? 0.25 : 0.5); }, false},
      {"alpha outside 0..1", [](Canvas2D& x, int n) { x.setGlobalAlpha(n ? -0.5 : 1.5); }, true},
      {"line width", [](Canvas2D& x, int n) { x.setLineWidth(n ? 2 : 3); }, false},
      {"line width not positive", [](Canvas2D& x, int n) { x.setLineWidth(n ? -1 : 0); }, true},
      {"fill colour", [](Canvas2D& x, int n) { x.setFillColor(n ? "#ffffff" : "#ff0000"); }, false},
      {"stroke colour", [](Canvas2D& x, int n) { x.setStrokeColor(n ? "#ffffff" : "#ff0000"); }, false},
      {"pattern", [](Canvas2D& x, int n) { x.setFillPattern(n ? 2 : 1); }, false},
      {"font", [](Canvas2D& x, int n) { x.setFont(n ? "700 14px a" : "700 13px a"); }, false},
      {"alignment", [](Canvas2D& x, int n) { x.setTextAlign(n ? TextAlign::Start : TextAlign::Center); }, false},
      {"join", [](Canvas2D& x, int n) { x.setLineJoin(n ? LineJoin::Miter : LineJoin::Round); }, false},
      {"cap", [](Canvas2D& x, int n) { x.setLineCap(n ? LineCap::Butt : LineCap::Round); }, false},
      {"compositing",
       [](Canvas2D& x, int n) { x.setComposite(n ? Composite::SourceOver : Composite::SourceAtop); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    WebGraphics fresh;
    Canvas2D& x = fresh.context(DISPLAY);
    k.set(x, 0);
    k.set(x, 0);
    k.set(x, 1);
    k.set(x, 1);
    k.set(x, 0);
    fresh.flush();
    EXPECT_EQ(js.replayed.size(), k.ignored ? 0u : 3u);
  }
}

TEST_F(WebCanvasTest, AMirroredSpriteIsOneTransformComposedInSinglePrecision) {
  // The world transform, then a sprite mirrored about its feet, then one
  // drawn plainly: the calls a world renderer makes.
  const double k = 1.6, e = 0.1, f = 0.3, x = 1234.606, y = -89.01;
  c.setTransform(k, 0, 0, k, e, f);
  c.drawImage(5, 1, 2, 3, 4);
  c.save();
  c.translate(x, y);
  c.scale(-1, 1);
  c.drawImage(5, -8, -26, 20, 30);
  c.restore();
  c.drawImage(6, 1, 2, 3, 4);
  EXPECT_EQ(sent(), (std::vector<Op>{Op::SetTransform, Op::DrawImage, Op::SetTransform, Op::DrawImage,
                                     Op::SetTransform, Op::DrawImage}));
  const float fk = static_cast<float>(k);
  // Each product and sum rounded to single precision, as the canvas does;
  // rounding once from double would give another number here.
  const float ex = fk * static_cast<float>(x) + (0.0f + static_cast<float>(e));
  const float fy = fk * static_cast<float>(y) + (0.0f + static_cast<float>(f));
  ASSERT_NE(ex, static_cast<float>(k * x + e));
  EXPECT_EQ(js.replayed[2].args, (std::vector<double>{-fk, -0.0, 0, fk, ex, fy}));
  EXPECT_EQ(js.replayed[4].args, js.replayed[0].args);
  EXPECT_EQ(js.replayed[0].args, (std::vector<double>{fk, 0, 0, fk, static_cast<float>(e), static_cast<float>(f)}));

  // The same world transform again sends nothing.
  c.setTransform(k, 0, 0, k, e, f);
  c.fillRect(0, 0, 1, 1);
  EXPECT_EQ(sent(), std::vector<Op>{Op::FillRect});
}

TEST_F(WebCanvasTest, RestoreSendsOnlyTheSettingsThatDiffer) {
  c.setGlobalAlpha(0.5);
  c.setFillColor("#ff0000");
  c.save();
  c.setGlobalAlpha(0.25);
  c.setFont("700 14px a");
  c.setStrokeColor("#00ff00");
  c.setLineWidth(3);
  c.setLineWidth(1);
  c.restore();
  sent();
  // Back to alpha 0.5 and the canvas's own font and stroke colour; line
  // width and fill colour never changed.
  EXPECT_EQ(js.replayed[js.replayed.size() - 3].op, Op::GlobalAlpha);
  EXPECT_EQ(js.replayed[js.replayed.size() - 3].args[0], 0.5);
  EXPECT_EQ(js.replayed[js.replayed.size() - 2].text, "#000000");
  EXPECT_EQ(js.replayed.back().text, "10px sans-serif");
  c.save();
  c.restore();
  c.restore();  // unmatched: the canvas ignores it
  EXPECT_TRUE(sent().empty());
}

TEST_F(WebCanvasTest, CallsGoAsMadeWhereTheContextCannotBeFollowed) {
  c.setTransform(2, 0, 0, 2, 0, 0);
  // Rotation: the browser's sine is its own. The restore after it needs no
  // Restore, as the transform saved is known.
  c.save();
  c.translate(10, 20);
  c.rotate(0.5);
  c.drawImage(5, 0, 0, 1, 1);
  c.restore();
  c.fillRect(0, 0, 1, 1);
  EXPECT_EQ(sent(), (std::vector<Op>{Op::SetTransform, Op::Rotate, Op::DrawImage, Op::SetTransform, Op::FillRect}));
  EXPECT_EQ(js.replayed[0].args, (std::vector<double>{2, 0, 0, 2, 20, 40}));

  // An open path is carried through transform changes by the canvas itself.
  // (beginPath on the empty path is not sent.)
  c.beginPath();
  c.arc(0, 0, 5, 0, 1, false);
  c.save();
  c.translate(3, 4);
  c.lineTo(1, 1);
  c.restore();
  c.fill();
  EXPECT_EQ(sent(), (std::vector<Op>{Op::Arc, Op::Save, Op::Translate, Op::LineTo, Op::Restore, Op::Fill}));
  // Once it is emptied, transforms are composed again.
  c.beginPath();
  c.save();
  c.translate(3, 4);
  c.restore();
  c.fillRect(0, 0, 1, 1);
  EXPECT_EQ(sent(), (std::vector<Op>{Op::BeginPath, Op::FillRect}));

  // A save inside a rotation goes to the browser, and so does its restore.
  c.rotate(1);
  c.save();
  c.scale(2, 2);
  c.restore();
  c.fillRect(0, 0, 1, 1);
  EXPECT_EQ(sent(), (std::vector<Op>{Op::Rotate, Op::Save, Op::Scale, Op::Restore, Op::FillRect}));
}

TEST_F(WebCanvasTest, StateThatTheBrowserDropsIsSentAgain) {
  // A gradient id names a new gradient every frame.
  for (int frame = 0; frame < 2; ++frame) {
    c.setFillGradient(g.createLinearGradient(0, 0, 1, 0));
    c.fillRect(0, 0, 1, 1);
    g.endFrame();
  }
  EXPECT_EQ(js.ops(), (std::vector<Op>{Op::LinearGradient, Op::FillGradient, Op::FillRect, Op::LinearGradient,
                                       Op::FillGradient, Op::FillRect}));
  sent();

  // Forgotten strings: the colour in force is defined and sent again.
  c.setFillColor("#ffffff");
  for (std::size_t i = 0; i <= CommandBuffer::STRING_LIMIT; ++i) c.fillText(std::to_string(i), 0, 0);
  g.endFrame();
  sent();
  c.save();  // the colour in force is no longer known by id: the save goes out
  c.restore();
  c.setFillColor("#ffffff");
  EXPECT_EQ(sent(), (std::vector<Op>{Op::Save, Op::Restore, Op::FillColor}));

  // A resized display starts from the canvas's defaults.
  c.setGlobalAlpha(0.5);
  c.setTransform(2, 0, 0, 2, 0, 0);
  c.fillRect(0, 0, 1, 1);
  g.resizeDisplay(10, 10);
  c.setGlobalAlpha(1);
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.fillRect(0, 0, 1, 1);
  EXPECT_EQ(sent(), (std::vector<Op>{Op::GlobalAlpha, Op::SetTransform, Op::FillRect, Op::ResizeDisplay,
                                     Op::FillRect}));
}

}  // namespace
}  // namespace orvalith::web
