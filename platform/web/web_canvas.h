// One image's 2D context on the web: every call becomes a command in the
// shared queue, tagged with the image so JavaScript draws on the right
// context. Nothing is drawn until the queue is flushed.
#pragma once

#include "platform/canvas.h"
#include "platform/web/command_buffer.h"

namespace orvalith::web {

class WebCanvas final : public Canvas2D {
 public:
  WebCanvas(CommandBuffer& queue, ImageId image) : q_(queue), image_(image) {}

  void save() override { put(Op::Save); }
  void restore() override { put(Op::Restore); }
  void setTransform(double a, double b, double c, double d, double e, double f) override {
    put(Op::SetTransform, a, b, c, d, e, f);
  }
  void translate(double x, double y) override { put(Op::Translate, x, y); }
  void rotate(double angle) override { put(Op::Rotate, angle); }
  void scale(double x, double y) override { put(Op::Scale, x, y); }
  void setGlobalAlpha(double alpha) override { put(Op::GlobalAlpha, alpha); }
  void setComposite(Composite op) override { put(Op::Composite, static_cast<int>(op)); }
  void setLineWidth(double w) override { put(Op::LineWidth, w); }
  void setLineJoin(LineJoin j) override { put(Op::LineJoin, static_cast<int>(j)); }
  void setLineCap(LineCap c) override { put(Op::LineCap, static_cast<int>(c)); }
  void setFillColor(std::string_view css) override { put(Op::FillColor, q_.intern(css)); }
  void setStrokeColor(std::string_view css) override { put(Op::StrokeColor, q_.intern(css)); }
  void setFillGradient(GradientId g) override { put(Op::FillGradient, g); }
  void setStrokeGradient(GradientId g) override { put(Op::StrokeGradient, g); }
  void setFillPattern(PatternId p) override { put(Op::FillPattern, p); }
  void setFont(std::string_view css) override { put(Op::Font, q_.intern(css)); }
  void setTextAlign(TextAlign a) override { put(Op::TextAlign, static_cast<int>(a)); }

  void beginPath() override { put(Op::BeginPath); }
  void closePath() override { put(Op::ClosePath); }
  void moveTo(double x, double y) override { put(Op::MoveTo, x, y); }
  void lineTo(double x, double y) override { put(Op::LineTo, x, y); }
  void quadraticCurveTo(double cx, double cy, double x, double y) override {
    put(Op::QuadraticCurveTo, cx, cy, x, y);
  }
  void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override {
    put(Op::BezierCurveTo, c1x, c1y, c2x, c2y, x, y);
  }
  void arc(double x, double y, double r, double a0, double a1, bool anticlockwise) override {
    put(Op::Arc, x, y, r, a0, a1, anticlockwise ? 1 : 0);
  }
  void ellipse(double x, double y, double rx, double ry, double rotation, double a0, double a1,
               bool anticlockwise) override {
    put(Op::Ellipse, x, y, rx, ry, rotation, a0, a1, anticlockwise ? 1 : 0);
  }
  void rect(double x, double y, double w, double h) override { put(Op::Rect, x, y, w, h); }
  void roundRect(double x, double y, double w, double h, double r) override { put(Op::RoundRect, x, y, w, h, r); }

  void fill() override { put(Op::Fill); }
  void stroke() override { put(Op::Stroke); }
  void fillRect(double x, double y, double w, double h) override { put(Op::FillRect, x, y, w, h); }
  void fillText(std::string_view text, double x, double y) override { put(Op::FillText, q_.intern(text), x, y); }
  void strokeText(std::string_view text, double x, double y) override {
    put(Op::StrokeText, q_.intern(text), x, y);
  }
  void drawImage(ImageId image, double x, double y, double w, double h) override {
    put(Op::DrawImage, image, x, y, w, h);
  }

 private:
  template <typename... Operands>
  void put(Op op, Operands... operands) {
    q_.emit(image_, op, operands...);
  }

  CommandBuffer& q_;
  ImageId image_;
};

}  // namespace orvalith::web
