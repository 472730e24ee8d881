// One image's 2D context on the web: every call becomes a command in the
// shared queue, tagged with the image so JavaScript draws on the right
// context. Nothing is drawn until the queue is flushed.
//
// The context's state is followed here, so that only changes reach the
// browser, where each call costs far more than the bookkeeping:
// - a setting equal to the one in force (alpha, colour, font, line width,
//   join, cap, alignment, compositing) is not sent, nor is beginPath on an
//   empty path;
// - translate and scale are composed here (canvas_matrix.h) and sent as one
//   setTransform just before something is drawn with them;
// - save and restore are kept here: restore sends only the settings that
//   differ from the saved ones, and the saved transform when drawing needs it.
// Where this cannot follow the context exactly it sends the calls as made:
// after rotate, for a transform it cannot hold in single precision, and
// while a path is open (from its first segment until beginPath), because the
// canvas carries an open path through every transform change in its own way.
// Colours and fonts are taken to be valid CSS: the browser ignores an
// invalid one, which restore would then not put back.
#pragma once

#include <vector>

#include "platform/canvas.h"
#include "platform/web/canvas_matrix.h"
#include "platform/web/command_buffer.h"

namespace orvalith::web {

class WebCanvas final : public Canvas2D {
 public:
  WebCanvas(CommandBuffer& queue, ImageId image);

  // The context holds the canvas's defaults again: called when the browser
  // resets it (a resized display).
  void reset();
  // The queue's strings were forgotten: the colours and fonts in force are
  // no longer known by id.
  void forgetStrings();

  void save() override;
  void restore() override;
  void setTransform(double a, double b, double c, double d, double e, double f) override;
  void translate(double x, double y) override;
  void rotate(double angle) override;
  void scale(double x, double y) override;
  void setGlobalAlpha(double alpha) override;
  void setComposite(Composite op) override;
  void setLineWidth(double w) override;
  void setLineJoin(LineJoin j) override;
  void setLineCap(LineCap c) override;
  void setFillColor(std::string_view css) override;
  void setStrokeColor(std::string_view css) override;
  void setFillGradient(GradientId g) override;
  void setStrokeGradient(GradientId g) override;
  void setFillPattern(PatternId p) override;
  void setFont(std::string_view css) override;
  void setTextAlign(TextAlign a) override;

  void beginPath() override;
  void closePath() override { pathOp(Op::ClosePath); }
  void moveTo(double x, double y) override { pathOp(Op::MoveTo, x, y); }
  void lineTo(double x, double y) override { pathOp(Op::LineTo, x, y); }
  void quadraticCurveTo(double cx, double cy, double x, double y) override {
    pathOp(Op::QuadraticCurveTo, cx, cy, x, y);
  }
  void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override {
    pathOp(Op::BezierCurveTo, c1x, c1y, c2x, c2y, x, y);
  }
  void arc(double x, double y, double r, double a0, double a1, bool anticlockwise) override {
    pathOp(Op::Arc, x, y, r, a0, a1, anticlockwise ? 1 : 0);
  }
  void ellipse(double x, double y, double rx, double ry, double rotation, double a0, double a1,
               bool anticlockwise) override {
    pathOp(Op::Ellipse, x, y, rx, ry, rotation, a0, a1, anticlockwise ? 1 : 0);
  }
  void rect(double x, double y, double w, double h) override { pathOp(Op::Rect, x, y, w, h); }
  void roundRect(double x, double y, double w, double h, double r) override { pathOp(Op::RoundRect, x, y, w, h, r); }

  void fill() override { draw(Op::Fill); }
  void stroke() override { draw(Op::Stroke); }
  void fillRect(double x, double y, double w, double h) override { draw(Op::FillRect, x, y, w, h); }
  void fillText(std::string_view text, double x, double y) override { draw(Op::FillText, q_.intern(text), x, y); }
  void strokeText(std::string_view text, double x, double y) override {
    draw(Op::StrokeText, q_.intern(text), x, y);
  }
  void drawImage(ImageId image, double x, double y, double w, double h) override {
    draw(Op::DrawImage, image, x, y, w, h);
  }

 private:
  // A fill or stroke style: a colour by string id, a gradient or a pattern.
  struct Style {
    Op op = Op::FillColor;  // FillColor for a colour, whichever side it is
    int id = DEFAULT;
    bool operator==(const Style&) const = default;
  };
  // String ids of the canvas's default colour and font, and of one that is
  // in force but no longer known (the strings were forgotten).
  static constexpr int DEFAULT = 0;
  static constexpr int UNKNOWN = -1;

  struct State {
    CanvasMatrix transform;
    bool transformKnown = true;  // false after a call this cannot follow
    double alpha = 1;
    Composite composite = Composite::SourceOver;
    double lineWidth = 1;
    LineJoin join = LineJoin::Miter;
    LineCap cap = LineCap::Butt;
    Style fill, stroke;
    int font = DEFAULT;
    TextAlign align = TextAlign::Start;
  };
  struct Saved {
    State state;
    bool sent;  // the save went to the browser, so its restore goes too
  };

  // Queues a command as it is. Whatever draws or adds to the path goes
  // through draw or pathOp instead, which send the transform first.
  template <typename... Operands>
  void send(Op op, Operands... operands) {
    q_.emit(image_, op, operands...);
  }
  template <typename... Operands>
  void draw(Op op, Operands... operands) {
    sendTransform();
    send(op, operands...);
  }
  template <typename... Operands>
  void pathOp(Op op, Operands... operands) {
    draw(op, operands...);
    pathOpen_ = true;
  }

  // Sends the transform the caller asked for, if the context holds another.
  void sendTransform();
  // Sends a transform call as made; follows it when follow succeeds.
  template <typename Follow, typename... Operands>
  void transformCall(Follow follow, Op op, Operands... operands);
  void setStyle(Style& current, Style wanted, bool fillSide);
  // Sends every setting of `to` that differs from the one in force.
  void restoreSettings(const State& to);
  bool settingsKnown() const;

  CommandBuffer& q_;
  ImageId image_;
  State state_;              // what the caller asked for
  CanvasMatrix sent_;        // the transform the context holds, when sentKnown_
  bool sentKnown_ = true;
  bool pathOpen_ = false;    // a segment was added since the last beginPath
  std::vector<Saved> saved_;
};

}  // namespace orvalith::web
