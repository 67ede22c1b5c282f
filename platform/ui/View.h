#pragma once
// The retained view: frame, hidden, alpha, colours, layer looks and an ordered tree of subviews.
// No pixels: layout and draw passes run on the main loop (and before describe), and a
// self-drawing view's draw pass is recorded so tests read what it would have drawn.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ql::ui {

class Window;
class ViewController;
class GestureRecognizer;
class Image;

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

// One extra layer on a view (a dimming layer, a top border line, a separator).
struct Sublayer {
  std::string name;
  Rect frame;
  std::optional<Color> color;
  double opacity = 1;
  double borderWidth = 0;
  std::optional<Color> borderColor;
};

struct Gradient {
  std::vector<Color> colors;
  Point start{0.5, 0}, end{0.5, 1};
};

struct Shadow {
  Color color = Color::black();
  Size offset{0, -3};
  double radius = 3;
  double opacity = 0;
  std::optional<Rect> path;  // a rectangular shadow path, in the view's coordinates
};

struct CornerRadii {
  double topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
};

// The layer looks `describe` shows. Public fields: plain looks with no behaviour of their own.
struct Layer {
  double cornerRadius = 0;
  bool masksToBounds = false;
  double borderWidth = 0;
  std::optional<Color> borderColor;
  Shadow shadow;
  std::string contentsImage;  // contents from a picture stretched between cap insets
  EdgeInsets contentsCaps;
  std::optional<Gradient> gradient;
  std::optional<CornerRadii> maskRadii;  // a rounded-rectangle mask with radii per corner
  std::vector<Sublayer> sublayers;
};

// What a self-drawing view drew in its last draw pass.
struct DrawOp {
  enum Kind { Picture, Text, Fill } kind = Fill;
  std::string name;  // picture name or text
  Rect rect;
  std::optional<Color> color;
  std::optional<Font> font;
};

class DrawContext {
 public:
  void drawImage(const std::string& name, Rect r) {
    ops.push_back({DrawOp::Picture, name, r, {}, {}});
  }
  void drawText(const std::string& text, Rect r, Color c, Font f) {
    ops.push_back({DrawOp::Text, text, r, c, f});
  }
  void fill(Rect r, Color c) { ops.push_back({DrawOp::Fill, {}, r, c, {}}); }
  std::vector<DrawOp> ops;
};

// How a view follows its superview's size changes (the platform's autoresizing flags).
enum AutoresizingMask : unsigned {
  AutoresizingNone = 0,
  AutoresizingFlexibleLeftMargin = 1u << 0,
  AutoresizingFlexibleWidth = 1u << 1,
  AutoresizingFlexibleRightMargin = 1u << 2,
  AutoresizingFlexibleTopMargin = 1u << 3,
  AutoresizingFlexibleHeight = 1u << 4,
  AutoresizingFlexibleBottomMargin = 1u << 5,
};

class View : public Responder {
 public:
  using Ptr = std::shared_ptr<View>;
  explicit View(Rect frame = {});
  ~View() override;

  template <class T = View, class... A>
  static std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
  }

  // Geometry.
  Rect frame() const { return frame_; }
  virtual void setFrame(Rect f);
  Rect bounds() const {
    return {boundsOrigin().x, boundsOrigin().y, frame_.width(), frame_.height()};
  }
  void setBoundsSize(Size s) { setFrame({frame_.x(), frame_.y(), s.width, s.height}); }
  // When the superview's size changes, the flexible margins, width and height share the change
  // in proportion to their lengths; the fixed ones keep theirs. None: the frame stays.
  unsigned autoresizingMask = AutoresizingNone;
  void resizeWithOldSuperviewSize(Size old);
  Point center() const { return frame_.center(); }
  void setCenter(Point c);
  AffineTransform transform() const { return transform_; }
  void setTransform(const AffineTransform& t);
  double width() const { return frame_.width(); }
  double height() const { return frame_.height(); }
  // Converts between this view's coordinates and another's (none: the window's).
  Point convertPointTo(Point p, const View* to) const;
  Rect convertRectTo(Rect r, const View* to) const;

  // Looks.
  bool isHidden() const { return hidden_; }
  void setHidden(bool h);
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> c);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  void setCornerRadius(double r) { layer_.cornerRadius = r; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool c) { layer_.masksToBounds = c; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode m) { contentMode_ = m; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
  std::string accessibilityValue;
  std::string accessibilityLabel;

  // Tree.
  const std::vector<Ptr>& subviews() const { return subviews_; }
  Ptr superview() const;
  void addSubview(const Ptr& v);
  void insertSubview(const Ptr& v, size_t index);
  void removeFromSuperview();
  void bringSubviewToFront(const Ptr& v);
  void sendSubviewToBack(const Ptr& v);
  bool isDescendantOf(const View* v) const;
  Ptr viewWithTag(int tag);
  std::shared_ptr<Window> window() const;
  std::shared_ptr<Window> responderWindow() const override { return window(); }
  // The screen whose root view this is, if any.
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
  // Resigns any input inside this view; true when none is left focused.
  bool endEditing(bool force = true);

  // Layout and drawing.
  void setNeedsLayout();
  void layoutIfNeeded();
  virtual void layoutSubviews();
  // A closure run by each layout pass (screens' layouts use it instead of a subclass).
  void setLayoutHandler(std::function<void(View&)> fn) { layoutHandler_ = std::move(fn); }
  void setNeedsDisplay();
  virtual void draw(DrawContext&) {}
  int drawCount() const { return drawCount_; }
  const std::vector<DrawOp>& lastDrawing() const { return lastDrawing_; }
  virtual Size sizeThatFits(Size) const { return frame_.size; }
  void sizeToFit();

  // Touches.
  // The deepest visible, interactive view under a point in this view's coordinates.
  virtual Ptr hitTest(Point p);
  virtual bool pointInside(Point p) const;
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestures_;
  }
  // Raw touches at a point in this view's coordinates.
  virtual void touchesBegan(Point) {}
  virtual void touchesMoved(Point) {}
  virtual void touchesEnded(Point) {}
  virtual void touchesCancelled(Point) {}

  // Block animations (see Animator): the targets set inside `animations` apply at once.
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {}, double delay = 0,
                      const std::string& name = {});
  static void setAnimationsEnabled(bool enabled);

  // Describing: the class shown and the properties listed after the frame.
  virtual std::string className() const { return "View"; }
  virtual void describeProperties(std::vector<std::string>& out) const;
  // Views describe draws into its tree (a container's plain stand-ins may list extra lines).
  virtual bool describesSubviews() const { return true; }

  // Passes pending on every window, run at the next loop turn and before describe.
  static void runPendingPasses();
  void displayIfNeeded();

 protected:
  virtual Point boundsOrigin() const { return {}; }
  std::shared_ptr<Responder> naturalNextResponder() const override;
  virtual void didMoveToWindow() {}
  virtual void willRemoveSubview(View&) {}
  void noteAnimatable(const std::string& key, const std::string& target);

 private:
  friend class ViewController;
  void setViewController(const std::shared_ptr<ViewController>& vc) { controller_ = vc; }
  void attach(const Ptr& v, size_t index);
  void notifyMovedToWindow();

  Rect frame_;
  AffineTransform transform_;
  bool hidden_ = false;
  double alpha_ = 1;
  std::optional<Color> backgroundColor_;
  Layer layer_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  int tag_ = 0;
  bool userInteraction_ = true;
  std::vector<Ptr> subviews_;
  std::weak_ptr<View> superview_;
  // The parent while it is still being made (a view adding subviews in its constructor).
  View* parentRaw_ = nullptr;
  std::weak_ptr<ViewController> controller_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  std::function<void(View&)> layoutHandler_;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  int drawCount_ = 0;
  std::vector<DrawOp> lastDrawing_;
};

}  // namespace ql::ui
